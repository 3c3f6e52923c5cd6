/*
 * Walks the children of a meta box and fills one ParsedFile, with each child type handled by its
 * own function. parseMetaBox reads the full box header, passes every child through parseMetaChild,
 * rejects a second copy of any known type, and requires hdlr at the end. Inside iprp, every ipco
 * is parsed before any ipma, because ipma checks its property indices against the list that ipco
 * has built. Counts read from the data go to requireCount, with the smallest size an entry can
 * take, before any loop runs over them.
 */
#include "platform/heif/MetaBoxParser.h"

#include <set>

namespace zkv::heif {

namespace {

// The bytes of an item id field, chosen by a box's version.
unsigned idBytes(bool wide) {
    // Gives the width of an item id: 2 bytes normally, 4 when the box's version asks for the wider
    // field; each caller decides which versions do.
    return wide ? 4 : 2;
}

void parseHdlr(ByteReader& reader) {
    reader.fullBoxHeader();
    reader.skip(4); // pre_defined
    const std::string handler = reader.fourCC();
    if (handler != "pict") {
        reader.fail("handler '" + handler + "' is not 'pict'");
    }
}

void parsePitm(ByteReader& reader, ParsedFile& parsed) {
    const FullBoxHeader header = reader.fullBoxHeader();
    // pitm version 0 gives a 2-byte id, any other version a 4-byte one.
    parsed.primaryItemId = static_cast<std::uint32_t>(reader.unsignedOfSize(idBytes(header.version != 0)));
}

void parseInfe(ByteReader& reader, ParsedFile& parsed) {
    const FullBoxHeader header = reader.fullBoxHeader();
    if (header.version > 3) {
        reader.fail("version " + std::to_string(header.version) + " not supported");
    }
    // Only infe version 3 has a 4-byte id; versions 0 to 2 use 2 bytes.
    const auto id = static_cast<std::uint32_t>(reader.unsignedOfSize(idBytes(header.version == 3)));
    ItemInfo info;
    info.protectionIndex = reader.u16();
    // Versions 0 and 1 carry no item type: such an item is never a picture, yet its data can be read.
    if (header.version >= 2) {
        info.type = reader.fourCC();
    }
    if (id == 0) {
        reader.fail("item id 0");
    }
    // emplace keeps the first entry and reports false for a repeat, which turns a second infe for
    // the same id into an error.
    if (!parsed.items.emplace(id, info).second) {
        reader.fail("duplicate item id " + std::to_string(id));
    }
}

void parseIinf(ByteReader& reader, ParsedFile& parsed) {
    const FullBoxHeader header = reader.fullBoxHeader();
    // Version 0 stores the entry count in 16 bits, later versions in 32.
    const std::uint32_t count = header.version == 0 ? reader.u16() : reader.u32();
    // An 8-byte box header plus a 4-byte full box header is the least an infe can take.
    constexpr std::size_t smallestInfe = 8 + 4;
    reader.requireCount(count, smallestInfe, "entry");
    for (std::uint32_t i = 0; i < count; ++i) {
        Box entry = reader.box();
        if (entry.type != "infe") {
            reader.fail("'" + entry.type + "' where 'infe' was expected");
        }
        parseInfe(entry.body, parsed);
    }
}

// Byte widths of iloc's variable-size fields, each 0, 4 or 8 once ilocFieldSizes has accepted
// them.
struct IlocFieldSizes {
    unsigned offset = 0;
    unsigned length = 0;
    unsigned baseOffset = 0;
    unsigned index = 0;
};

IlocFieldSizes ilocFieldSizes(ByteReader& reader, std::uint8_t version) {
    const std::uint8_t first = reader.u8();
    const std::uint8_t second = reader.u8();
    // Each byte holds two nibbles. First byte 0x44 gives offset and length widths of 4. Second
    // byte 0x80 gives base offset width 8 and, in version 1 or 2, index width 0. Version 0 ignores
    // the low nibble.
    IlocFieldSizes sizes{static_cast<unsigned>(first >> 4), first & 0x0Fu, static_cast<unsigned>(second >> 4),
                         version == 0 ? 0u : second & 0x0Fu};
    for (const unsigned size : {sizes.offset, sizes.length, sizes.baseOffset, sizes.index}) {
        if (size != 0 && size != 4 && size != 8) {
            reader.fail("field size " + std::to_string(size) + " not allowed");
        }
    }
    return sizes;
}

std::vector<Extent> ilocExtents(ByteReader& reader, const IlocFieldSizes& sizes) {
    const std::uint16_t count = reader.u16();
    const std::size_t extentBytes = sizes.index + sizes.offset + sizes.length;
    // When every extent field has width 0, an extent takes no bytes and its count cannot be
    // bounded by size, so more than one such extent is rejected.
    if (extentBytes == 0 && count > 1) {
        reader.fail("several extents without offsets or lengths");
    }
    if (extentBytes > 0) {
        reader.requireCount(count, extentBytes, "extent");
    }
    std::vector<Extent> extents(count);
    for (auto& extent : extents) {
        reader.unsignedOfSize(sizes.index); // extent_index only serves construction method 2
        extent.offset = reader.unsignedOfSize(sizes.offset);
        extent.length = reader.unsignedOfSize(sizes.length);
    }
    return extents;
}

ItemLocation ilocEntry(ByteReader& reader, std::uint8_t version, const IlocFieldSizes& sizes) {
    ItemLocation location;
    if (version != 0) {
        // Only the low 4 bits of this 16-bit field carry the method; methods 0 and 1 are read
        // later, and 2 is refused when the item's data is read.
        const unsigned method = reader.u16() & 0x0Fu;
        if (method > 2) {
            reader.fail("construction method " + std::to_string(method) + " not allowed");
        }
        location.constructionMethod = static_cast<ConstructionMethod>(method);
    }
    location.dataReferenceIndex = reader.u16();
    location.baseOffset = reader.unsignedOfSize(sizes.baseOffset);
    location.extents = ilocExtents(reader, sizes);
    return location;
}

void parseIloc(ByteReader& reader, ParsedFile& parsed) {
    const FullBoxHeader header = reader.fullBoxHeader();
    if (header.version > 2) {
        reader.fail("version " + std::to_string(header.version) + " not supported");
    }
    const IlocFieldSizes sizes = ilocFieldSizes(reader, header.version);
    const std::uint32_t count = header.version < 2 ? reader.u16() : reader.u32();
    const unsigned itemIdBytes = idBytes(header.version == 2);
    // The smallest entry is the id, the method field in versions 1 and 2, the data reference
    // index, the base offset and the extent count. For version 1 with a 4-byte base offset: 2 + 2
    // + 2 + 4 + 2 = 12 bytes.
    reader.requireCount(count, itemIdBytes + (header.version != 0 ? 2 : 0) + 2 + sizes.baseOffset + 2,
                        "item");
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto id = static_cast<std::uint32_t>(reader.unsignedOfSize(itemIdBytes));
        // A second entry for the same item id fails instead of replacing the first.
        if (!parsed.locations.emplace(id, ilocEntry(reader, header.version, sizes)).second) {
            reader.fail("item " + std::to_string(id) + " located twice");
        }
    }
}

void parseIref(ByteReader& reader, ParsedFile& parsed) {
    const FullBoxHeader header = reader.fullBoxHeader();
    const unsigned itemIdBytes = idBytes(header.version != 0);
    // Each child box is one reference of its type, named by its four-character code, from one item
    // to a list of others, kept in file order.
    while (!reader.atEnd()) {
        Box box = reader.box();
        ItemReference reference;
        reference.type = box.type;
        reference.fromItemId = static_cast<std::uint32_t>(box.body.unsignedOfSize(itemIdBytes));
        const std::uint16_t count = box.body.u16();
        box.body.requireCount(count, itemIdBytes, "reference");
        for (std::uint16_t i = 0; i < count; ++i) {
            reference.toItemIds.push_back(static_cast<std::uint32_t>(box.body.unsignedOfSize(itemIdBytes)));
        }
        parsed.references.push_back(std::move(reference));
    }
}

// Width and height are read only to step over them; nothing is stored.
void parseIspe(ByteReader& reader) {
    reader.fullBoxHeader();
    reader.u32(); // image_width
    reader.u32(); // image_height
}

ItemProperty parseProperty(Box& box) {
    // Every property is kept, in ipco order, so that ipma's 1-based indices line up; only the
    // three decoder configurations get contents.
    ItemProperty property{box.type, std::nullopt};
    if (box.type == "hvcC") {
        property.configuration = parseHevcConfiguration(box.body);
    } else if (box.type == "lhvC") {
        property.configuration = parseLayeredHevcConfiguration(box.body);
    } else if (box.type == "avcC") {
        property.configuration = parseAvcConfiguration(box.body);
    } else if (box.type == "ispe") {
        parseIspe(box.body);
    }
    return property;
}

void parseIpco(ByteReader& reader, ParsedFile& parsed) {
    while (!reader.atEnd()) {
        Box box = reader.box();
        parsed.properties.push_back(parseProperty(box));
    }
}

void parseIpma(ByteReader& reader, ParsedFile& parsed) {
    const FullBoxHeader header = reader.fullBoxHeader();
    const unsigned itemIdBytes = idBytes(header.version != 0);
    // The low flag bit selects 16-bit association entries with a 15-bit index; otherwise the
    // entries are 8 bits wide with a 7-bit index.
    const bool wideIndex = (header.flags & 0x01u) != 0;
    const std::uint32_t count = reader.u32();
    // An entry takes at least its id and the 1-byte association count.
    reader.requireCount(count, itemIdBytes + 1, "entry");
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto id = static_cast<std::uint32_t>(reader.unsignedOfSize(itemIdBytes));
        const std::uint8_t associationCount = reader.u8();
        std::vector<std::uint16_t> indices;
        for (std::uint8_t k = 0; k < associationCount; ++k) {
            // The top bit marks an essential property; the rest is a 1-based index into ipco.
            const auto index =
                static_cast<std::uint16_t>(wideIndex ? reader.u16() & 0x7FFFu : reader.u8() & 0x7Fu);
            // Index 0 passes this check and is then dropped; with 3 properties, index 3 is kept
            // and index 4 fails.
            if (index > parsed.properties.size()) {
                reader.fail("property index " + std::to_string(index) + " past the end of ipco");
            }
            if (index != 0) {
                indices.push_back(index);
            }
        }
        // An item may appear in only one entry across all ipma boxes of iprp, since they share one
        // map.
        if (!parsed.associations.emplace(id, std::move(indices)).second) {
            reader.fail("item " + std::to_string(id) + " associated twice");
        }
    }
}

// ipco comes first in a well-formed file; looking it up first also copes with files that put it later.
void parseIprp(ByteReader& reader, ParsedFile& parsed) {
    std::vector<Box> children;
    while (!reader.atEnd()) {
        children.push_back(reader.box());
    }
    bool haveIpco = false;
    for (auto& child : children) {
        if (child.type == "ipco") {
            // A second ipco fails; otherwise its properties would be appended after the first
            // one's and shift the indices.
            if (haveIpco) {
                reader.fail("more than one 'ipco'");
            }
            parseIpco(child.body, parsed);
            haveIpco = true;
        }
    }
    for (auto& child : children) {
        if (child.type == "ipma") {
            parseIpma(child.body, parsed);
        }
    }
}

// Each entry is a full box; flag 1 of a "url " or "urn " entry says the data is in this file.
void parseDref(ByteReader& reader, ParsedFile& parsed) {
    reader.fullBoxHeader();
    const std::uint32_t count = reader.u32();
    constexpr std::size_t smallestEntry = 8 + 4;
    reader.requireCount(count, smallestEntry, "entry");
    for (std::uint32_t i = 0; i < count; ++i) {
        Box entry = reader.box();
        const bool urlOrUrn = entry.type == "url " || entry.type == "urn ";
        const FullBoxHeader header = entry.body.fullBoxHeader();
        // One bool per entry, in order, so iloc's data_reference_index n reads element n - 1;
        // entries of any other type count as data held elsewhere.
        parsed.dataReferencesToThisFile.push_back(urlOrUrn && (header.flags & 0x01u) != 0);
    }
}

void parseDinf(ByteReader& reader, ParsedFile& parsed) {
    while (!reader.atEnd()) {
        Box box = reader.box();
        if (box.type == "dref") {
            parseDref(box.body, parsed);
        }
    }
}

void parseIdat(ByteReader& reader, ParsedFile& parsed) {
    // The whole remaining payload is copied, so extents with construction method 1 are offsets
    // into this copy.
    const auto bytes = reader.bytes(reader.remaining());
    parsed.idat.assign(bytes.begin(), bytes.end());
}

void parseMetaChild(Box& box, ParsedFile& parsed) {
    if (box.type == "hdlr") {
        parseHdlr(box.body);
    } else if (box.type == "pitm") {
        parsePitm(box.body, parsed);
    } else if (box.type == "iinf") {
        parseIinf(box.body, parsed);
    } else if (box.type == "iloc") {
        parseIloc(box.body, parsed);
    } else if (box.type == "iref") {
        parseIref(box.body, parsed);
    } else if (box.type == "iprp") {
        parseIprp(box.body, parsed);
    } else if (box.type == "idat") {
        parseIdat(box.body, parsed);
    } else if (box.type == "dinf") {
        parseDinf(box.body, parsed);
    }
}

} // namespace

ParsedFile parseMetaBox(ByteReader& meta) {
    meta.fullBoxHeader();
    ParsedFile parsed;
    // Each known type may appear once; unknown children may repeat and are skipped by
    // parseMetaChild.
    const std::set<std::string> known{"hdlr", "pitm", "iinf", "iloc", "iref", "iprp", "idat", "dinf"};
    std::set<std::string> seen;
    while (!meta.atEnd()) {
        Box box = meta.box();
        if (known.contains(box.type) && !seen.insert(box.type).second) {
            meta.fail("more than one '" + box.type + "'");
        }
        parseMetaChild(box, parsed);
    }
    // hdlr is the only child that must be present; a meta box without iloc or iinf still parses,
    // with empty maps.
    if (!seen.contains("hdlr")) {
        meta.fail("no 'hdlr' box");
    }
    return parsed;
}

} // namespace zkv::heif
