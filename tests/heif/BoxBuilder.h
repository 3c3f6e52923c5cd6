// Builds small HEIF files byte by byte, so each test shows the one box it damages or varies.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace zkv::heif::test {

using Bytes = std::vector<std::uint8_t>;

// Writes the lowest byteCount bytes of value, most significant first; for example 0x0102 with 3
// bytes gives 00 01 02. A byteCount of 0 writes nothing, bytes beyond the eighth come out as 0 so
// a shift never reaches 64, and higher bytes of a value too large for the count are dropped.
inline void putUnsigned(Bytes& out, std::uint64_t value, unsigned byteCount) {
    for (unsigned i = byteCount; i > 0; --i) {
        const unsigned shift = 8 * (i - 1);
        out.push_back(shift < 64 ? static_cast<std::uint8_t>(value >> shift) : 0);
    }
}

inline Bytes be(std::uint64_t value, unsigned byteCount) {
    Bytes out;
    putUnsigned(out, value, byteCount);
    return out;
}

// Copies the characters with no terminating zero.
inline Bytes text(const std::string& characters) {
    return Bytes(characters.begin(), characters.end());
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// The 4-byte size counts itself and the type, so an empty body gives a box of 8 bytes.
inline Bytes box(const std::string& type, const Bytes& body) {
    return cat({be(8 + body.size(), 4), text(type), body});
}

// A box with size 1 and a 64-bit size after its type.
inline Bytes largeBox(const std::string& type, const Bytes& body) {
    // The 64-bit size counts the 4-byte size, the type and itself, hence 16 plus the body.
    return cat({be(1, 4), text(type), be(16 + body.size(), 8), body});
}

// Puts a version byte and 3 bytes of flags in front of the body.
inline Bytes fullBox(const std::string& type, std::uint8_t version, std::uint32_t flags, const Bytes& body) {
    return box(type, cat({be(version, 1), be(flags, 3), body}));
}

// This box is 24 bytes, 8 of header and four 4-byte fields, which is where the 24 in
// mediaDataOffset comes from.
inline Bytes ftyp() {
    return box("ftyp", cat({text("heic"), be(0, 4), text("mif1"), text("heic")}));
}

inline Bytes hdlr(const std::string& handler = "pict") {
    // Four zero bytes, the handler type, twelve zero bytes, and one zero byte that ends an empty
    // name.
    return fullBox("hdlr", 0, 0, cat({be(0, 4), text(handler), be(0, 12), be(0, 1)}));
}

inline Bytes pitm(std::uint32_t id) {
    // A 4-byte id needs version 1; for example 70000 is above 0xFFFF and gets version 1, while 5
    // gets version 0 and 2 bytes.
    const bool wide = id > 0xFFFF;
    return fullBox("pitm", wide ? 1 : 0, 0, be(id, wide ? 4 : 2));
}

inline Bytes infe(std::uint32_t id, const std::string& type, std::uint8_t version = 2,
                  std::uint16_t protectionIndex = 0) {
    // Only version 3 writes a 4-byte id; every other version writes 2, followed by the protection
    // index, the type text, the name "name" and its zero terminator.
    return fullBox(
        "infe", version, 0,
        cat({be(id, version == 3 ? 4 : 2), be(protectionIndex, 2), text(type), text("name"), be(0, 1)}));
}

inline Bytes iinf(const std::vector<Bytes>& entries, std::uint8_t version = 0) {
    // The entry count takes 2 bytes at version 0 and 4 at any other version.
    Bytes body = be(entries.size(), version == 0 ? 2 : 4);
    for (const auto& entry : entries) {
        body = cat({body, entry});
    }
    return fullBox("iinf", version, 0, body);
}

struct Reference {
    std::string type;
    std::uint32_t from = 0;
    std::vector<std::uint32_t> to;
};

// Each reference becomes a child box named by its type, holding the from id, a 2-byte count and
// the to ids; ids take 2 bytes at version 0, so {"thmb", 2, {1}} gives a 14-byte child box.
inline Bytes iref(const std::vector<Reference>& references, std::uint8_t version = 0) {
    const unsigned idBytes = version == 0 ? 2 : 4;
    Bytes body;
    for (const auto& reference : references) {
        Bytes entry = cat({be(reference.from, idBytes), be(reference.to.size(), 2)});
        for (const auto id : reference.to) {
            entry = cat({entry, be(id, idBytes)});
        }
        body = cat({body, box(reference.type, entry)});
    }
    return fullBox("iref", version, 0, body);
}

struct Extent {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

struct Location {
    std::uint32_t id = 0;
    std::uint8_t constructionMethod = 0;
    std::uint64_t baseOffset = 0;
    std::vector<Extent> extents;
    std::uint16_t dataReferenceIndex = 0;
};

struct IlocLayout {
    std::uint8_t version = 1;
    unsigned offsetSize = 4;
    unsigned lengthSize = 4;
    unsigned baseOffsetSize = 0;
    unsigned indexSize = 0;
};

inline Bytes iloc(const std::vector<Location>& locations, const IlocLayout& layout = {}) {
    // Offset and length sizes share the first byte and base-offset and index sizes the second, as
    // high and low nibbles, so the defaults give 0x44 and 0x00. The item count and ids take 2
    // bytes below version 2 and 4 from then on.
    Bytes body = cat({be((layout.offsetSize << 4) | layout.lengthSize, 1),
                      be((layout.baseOffsetSize << 4) | layout.indexSize, 1),
                      be(locations.size(), layout.version < 2 ? 2 : 4)});
    for (const auto& location : locations) {
        body = cat({body, be(location.id, layout.version < 2 ? 2 : 4)});
        if (layout.version != 0) {
            // Version 0 has no construction method field, so it is written only for versions 1 and
            // above.
            body = cat({body, be(location.constructionMethod, 2)});
        }
        body = cat({body, be(location.dataReferenceIndex, 2), be(location.baseOffset, layout.baseOffsetSize),
                    be(location.extents.size(), 2)});
        for (const auto& extent : location.extents) {
            // Sizes of 0 write no bytes, so with the default layout each extent has no index and
            // no base offset; the index, when present, is always written as zero.
            body = cat({body, be(0, layout.indexSize), be(extent.offset, layout.offsetSize),
                        be(extent.length, layout.lengthSize)});
        }
    }
    return fullBox("iloc", layout.version, 0, body);
}

struct Association {
    std::uint32_t id = 0;
    std::vector<std::uint16_t> propertyIndices;
};

inline Bytes ipma(const std::vector<Association>& associations, std::uint8_t version = 0,
                  std::uint32_t flags = 0) {
    // The entry count always takes 4 bytes, and ids take 2 at version 0 and 4 otherwise.
    Bytes body = be(associations.size(), 4);
    for (const auto& association : associations) {
        body =
            cat({body, be(association.id, version == 0 ? 2 : 4), be(association.propertyIndices.size(), 1)});
        for (const auto index : association.propertyIndices) {
            // Flag bit 0 widens each property index to 2 bytes; without it only the low byte of
            // the index is written.
            body = cat({body, be(index, (flags & 1) != 0 ? 2 : 1)});
        }
    }
    return fullBox("ipma", version, flags, body);
}

inline Bytes iprp(const std::vector<Bytes>& properties, const Bytes& associations) {
    Bytes ipco;
    for (const auto& property : properties) {
        ipco = cat({ipco, property});
    }
    // All properties go into a single ipco, followed by the given association bytes inside iprp.
    return box("iprp", cat({box("ipco", ipco), associations}));
}

struct NalArray {
    std::uint8_t nalType = 0;
    std::vector<Bytes> units;
};

inline Bytes nalArrays(const std::vector<NalArray>& arrays) {
    // One count byte for the arrays, then for each a byte with its top bit set together with the
    // NAL type, a 2-byte unit count, and each unit behind its 2-byte length.
    Bytes body = be(arrays.size(), 1);
    for (const auto& array : arrays) {
        body = cat({body, be(0x80 | array.nalType, 1), be(array.units.size(), 2)});
        for (const auto& unit : array.units) {
            body = cat({body, be(unit.size(), 2), unit});
        }
    }
    return body;
}

inline Bytes lhvC(const std::vector<NalArray>& arrays, unsigned nalLengthSize = 4) {
    // The low two bits of the last header byte hold nalLengthSize minus one, so the default 4
    // writes 0xFF and 2 writes 0xFD.
    return box("lhvC", cat({be(1, 1), be(0xF000, 2), be(0xFC, 1), be(0xFC | (nalLengthSize - 1), 1),
                            nalArrays(arrays)}));
}

// An hvcC whose fields before the length size are plain placeholders.
inline Bytes hvcC(const std::vector<NalArray>& arrays, unsigned nalLengthSize = 4) {
    // The header before the arrays is 22 bytes: a version byte, 20 zero bytes, and the length-size
    // byte.
    return box("hvcC", cat({be(1, 1), Bytes(20, 0), be(0xFC | (nalLengthSize - 1), 1), nalArrays(arrays)}));
}

inline Bytes avcC(const std::vector<Bytes>& sps, const std::vector<Bytes>& pps, unsigned nalLengthSize = 4) {
    // The SPS count shares a byte with three set top bits, while the PPS count has a whole byte to
    // itself.
    Bytes body = cat({be(1, 1), be(0x64, 1), be(0, 1), be(0x28, 1), be(0xFC | (nalLengthSize - 1), 1),
                      be(0xE0 | sps.size(), 1)});
    for (const auto& unit : sps) {
        body = cat({body, be(unit.size(), 2), unit});
    }
    body = cat({body, be(pps.size(), 1)});
    for (const auto& unit : pps) {
        body = cat({body, be(unit.size(), 2), unit});
    }
    return box("avcC", body);
}

inline Bytes ispe(std::uint32_t width, std::uint32_t height) {
    // Width and height take 4 bytes each after the full-box header.
    return fullBox("ispe", 0, 0, cat({be(width, 4), be(height, 4)}));
}

inline Bytes gridPayload(unsigned rows, unsigned columns, std::uint32_t width, std::uint32_t height) {
    // Any dimension above 0xFFFF makes both fields 4 bytes and sets flags to 1. Rows and columns
    // are stored minus one, so a 2-by-3 grid of 4000 by 3000 gives 00 00 01 02 0F A0 0B B8.
    const bool wide = width > 0xFFFF || height > 0xFFFF;
    const unsigned fieldBytes = wide ? 4 : 2;
    return cat({be(0, 1), be(wide ? 1 : 0, 1), be(rows - 1, 1), be(columns - 1, 1), be(width, fieldBytes),
                be(height, fieldBytes)});
}

// ftyp, then an mdat holding `mediaData`, then the meta box with `metaChildren` after its hdlr.
// Item data in the mdat starts at mediaDataOffset in the file.
constexpr std::uint64_t mediaDataOffset = 24 + 8;

inline Bytes heifFile(const Bytes& mediaData, const Bytes& metaChildren) {
    // The mdat comes right after the 24-byte ftyp and has an 8-byte header, so its body starts at
    // offset 32; the meta box is a version-0 full box with hdlr as its first child.
    return cat({ftyp(), box("mdat", mediaData), fullBox("meta", 0, 0, cat({hdlr(), metaChildren}))});
}

} // namespace zkv::heif::test
