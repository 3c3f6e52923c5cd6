/*
 * Builds the shared pieces of the HEIF reader tests. sample() concatenates the media data and
 * hands the same item ids to sampleMeta(), which works out each item's extent offsets from the
 * sizes of those pieces, so the two must keep the media in the same order. lengthPrefixed() frames
 * NAL units as stored item data, and metaWith(), itemOneAt() and tileFile() wrap small sets of
 * boxes into whole files. The expect helpers initialize a reader on a damaged file and check the
 * status and text of the reader's exception, which failureOf() catches as a value.
 */
#include "tests/heif/ReaderTestSupport.h"

#include "tests/fixtures/HeicFixture.h"

#include <algorithm>
#include <cctype>

namespace zkv::heif::test {

std::string writeFile(const Bytes& bytes, const std::string& name) {
    return zkv::fixtures::writeFixtureFile(bytes, name);
}

// Runs call and returns a copy of the reader's exception if it throws one, or nullopt when it
// returns; an exception of any other type passes through and fails the calling test.
std::optional<Exception> failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& error) {
        return error;
    }
    return std::nullopt;
}

// gtest accepts only letters, digits and '_' in parameter names, so "iloc-v0" becomes "iloc_v0"
// and "grid 2x2" becomes "grid_2x2"; the cast keeps std::isalnum defined for bytes above 127.
std::string testName(std::string name) {
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// One array each of types 32, 33 and 34, holding vps, sps and pps; the expected streams start with
// them in this order.
std::vector<NalArray> hevcArrays() {
    return {{32, {vps}}, {33, {sps}}, {34, {pps}}};
}

// Each unit is preceded by a size field of lengthSize bytes, so sliceA with the default 4 takes 4
// + 3 = 7 bytes and sliceB takes 8; sampleMeta's offsets depend on these sizes.
Bytes lengthPrefixed(const std::vector<Bytes>& units, unsigned lengthSize) {
    Bytes out;
    for (const auto& unit : units) {
        out = cat({out, be(unit.size(), lengthSize), unit});
    }
    return out;
}

IlocLayout ilocLayout(std::uint8_t version, unsigned offsetSize, unsigned lengthSize, unsigned baseOffsetSize,
                      unsigned indexSize) {
    return {version, offsetSize, lengthSize, baseOffsetSize, indexSize};
}

void PrintTo(const Variant& v, std::ostream* out) {
    *out << v.name;
}

namespace {

Bytes gridData() {
    return gridPayload(1, 2, 200, 100);
}

// Builds the children of sample()'s meta box; the offsets below must follow the order in which
// sample() concatenates the media.
Bytes sampleMeta(const Variant& v, const Sample& s) {
    const Bytes tileBData = lengthPrefixed({sliceB});
    // Offsets into the media data that sample() lays out.
    const std::uint64_t a = 0;
    // With 7 bytes for framed sliceA, 8 for framed sliceB and 12 for exif, this gives b = 7, thumb
    // = 15, ex = 22, avc = 34 and grid = 42.
    const std::uint64_t b = a + lengthPrefixed({sliceA}).size();
    const std::uint64_t thumb = b + tileBData.size();
    const std::uint64_t ex = thumb + lengthPrefixed({sliceA}).size();
    const std::uint64_t avc = ex + exif.size();
    const std::uint64_t grid = avc + lengthPrefixed({sliceB}).size();
    // Without a base offset field, each offset is absolute and shift carries mediaDataOffset; with
    // one, base carries it and shift is 0. Either way base + offset lands on the same byte.
    const std::uint64_t base = v.iloc.baseOffsetSize == 0 ? 0 : mediaDataOffset;
    const std::uint64_t shift = mediaDataOffset - base;
    // iloc version 0 has no construction method, so only later versions put the grid in idat,
    // where its extent {0, 0} covers the whole idat.
    const bool gridInIdat = v.iloc.version != 0;
    std::vector<Location> locations{
        {s.tileA, 0, base, {{shift + a, b - a}}},
        // Tile B's two extents are joined: its length field, then its NAL unit.
        {s.tileB, 0, base, {{shift + b, 4}, {shift + b + 4, tileBData.size() - 4}}},
        {s.thumbnail, 0, base, {{shift + thumb, ex - thumb}}},
        {s.exif, 0, base, {{shift + ex, avc - ex}}},
        {s.auxiliary, 0, base, {{shift + a, b - a}}},
        {s.avc, 0, base, {{shift + avc, grid - avc}}},
        gridInIdat ? Location{s.grid, 1, 0, {{0, 0}}}
                   : Location{s.grid, 0, base, {{shift + grid, gridData().size()}}},
    };
    // Property indices count from 1: fillers take 1 to fillerProperties, then hvcC, ispe and avcC
    // follow. With 200 fillers these are 201, 202 and 203, past 127, which the ipma-wide-indices
    // variant pairs with ipma flag 1.
    std::vector<Bytes> properties(v.fillerProperties, box("xtra", Bytes{1, 2}));
    properties.push_back(hvcC(hevcArrays()));
    properties.push_back(ispe(100, 100));
    properties.push_back(avcC({avcSps}, {avcPps}));
    const auto hevc = static_cast<std::uint16_t>(v.fillerProperties + 1);
    const auto size = static_cast<std::uint16_t>(hevc + 1);
    const auto avcConfig = static_cast<std::uint16_t>(hevc + 2);
    // The grid gets an association entry with no properties, and the Exif item gets no entry at
    // all.
    const std::vector<Association> associations{
        {s.tileA, {hevc, size}},     {s.tileB, {hevc, size}}, {s.thumbnail, {hevc}},
        {s.auxiliary, {hevc, size}}, {s.avc, {avcConfig}},    {s.grid, {}},
    };
    const std::vector<Bytes> entries{
        infe(s.tileA, "hvc1", v.infeVersion), infe(s.tileB, "hvc1", v.infeVersion),
        infe(s.grid, "grid", v.infeVersion),  infe(s.thumbnail, "hvc1", v.infeVersion),
        infe(s.exif, "Exif", v.infeVersion),  infe(s.auxiliary, "hvc1", v.infeVersion),
        infe(s.avc, "avc1", v.infeVersion),
    };
    // thmb, cdsc and auxl run from their item to the grid, so referencesTo(grid, type) finds them;
    // dimg runs from the grid to both tiles in column order.
    const std::vector<Reference> references{
        {"dimg", s.grid, {s.tileA, s.tileB}},
        {"thmb", s.thumbnail, {s.grid}},
        {"cdsc", s.exif, {s.grid}},
        {"auxl", s.auxiliary, {s.grid}},
    };
    // hdlr comes first in the meta body, and idat is appended only when the grid's location points
    // into it.
    return cat({hdlr(), pitm(s.grid), iinf(entries, v.iinfVersion), iloc(locations, v.iloc),
                iref(references, v.irefVersion),
                iprp(properties, ipma(associations, v.ipmaVersion, v.ipmaFlags)),
                gridInIdat ? box("idat", gridData()) : Bytes{}});
}

} // namespace

Sample sample(const Variant& v) {
    const std::uint32_t id = v.firstId;
    // Ids run consecutively from firstId in field order: with firstId 1, tileA is 1, tileB 2, grid
    // 3, thumbnail 4, exif 5, auxiliary 6 and avc 7.
    Sample s{id, id + 1, id + 2, id + 3, id + 4, id + 5, id + 6, {}};
    const bool gridInIdat = v.iloc.version != 0;
    // The auxiliary item has no bytes of its own; its location reuses tileA's first 7 bytes.
    const Bytes media = cat({lengthPrefixed({sliceA}), lengthPrefixed({sliceB}), lengthPrefixed({sliceA}),
                             exif, lengthPrefixed({sliceB}), gridInIdat ? Bytes{} : gridData()});
    const Bytes metaBody = sampleMeta(v, s);
    // A large meta is written as a plain box with a 64-bit size, so the four zero bytes give the
    // version 0 and flags 0 that fullBox writes itself.
    const Bytes meta =
        v.largeMeta ? largeBox("meta", cat({be(0, 4), metaBody})) : fullBox("meta", 0, 0, metaBody);
    // meta comes after mdat, so the reader must find it past the media data.
    s.file = cat({ftyp(), box("mdat", media), meta});
    return s;
}

Bytes metaWith(const Bytes& children) {
    return cat({ftyp(), fullBox("meta", 0, 0, cat({hdlr(), children}))});
}

void PrintTo(const DamagedFile& c, std::ostream* out) {
    *out << c.name;
}

// The message is matched as a substring, so each case names only the box and the problem.
void expectInitializeFailsNamingTheProblem(const DamagedFile& c) {
    HevcImageFileReader reader;
    const auto error = failureOf([&] { reader.initialize(writeFile(c.file, "damaged")); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->status(), Status::MalformedFile);
    EXPECT_NE(std::string(error->what()).find(c.message), std::string::npos) << error->what();
}

void PrintTo(const DamagedItem& c, std::ostream* out) {
    *out << c.name;
}

// Initialize must succeed, and item 1 must be the only master item because item 2 is a grid. Then
// itemPayload and decodableItemData (with item 1 as its own configuration) are tried in that
// order. When payloadFails is false, the stored bytes must come back and only the stream may fail.
void expectOnlyTheItemsQueriesFail(const DamagedItem& c) {
    HevcImageFileReader reader;
    reader.initialize(writeFile(c.file, "damaged-item"));
    IdVector ids;
    reader.itemsOfType(context, "master", ids);
    EXPECT_EQ(ids, IdVector{1});
    for (const bool decodable : {false, true}) {
        const auto error = failureOf([&] {
            ImageFileReaderInterface::DataVector data;
            decodable ? reader.decodableItemData(context, 1, 1, data) : reader.itemPayload(context, 1, data);
        });
        if (!decodable && !c.payloadFails) {
            EXPECT_FALSE(error.has_value()) << error->what();
            continue;
        }
        ASSERT_TRUE(error.has_value()) << (decodable ? "decodableItemData" : "itemPayload");
        EXPECT_EQ(error->status(), c.status);
        EXPECT_NE(std::string(error->what()).find(c.message), std::string::npos) << error->what();
    }
}

// Construction method 0, no base offset and data reference 0; offset counts from the start of the
// media data.
std::vector<Location> itemOneAt(std::uint64_t offset, std::uint64_t length) {
    return {{1, 0, 0, {{mediaDataOffset + offset, length}}}};
}

// The iloc is version 1 with 4-byte offsets and lengths, an 8-byte base offset and no index. ipma
// ties item 1 to the hvcC at property index 1; item 2 gets no properties, and it has no data
// unless locations name it.
Bytes tileFile(const Bytes& media, const std::vector<Location>& locations, const Bytes& more) {
    return heifFile(media, cat({iinf({infe(1, "hvc1"), infe(2, "grid")}), iloc(locations, {1, 4, 4, 8, 0}),
                                iprp({hvcC(hevcArrays())}, ipma({{1, {1}}})), more}));
}

} // namespace zkv::heif::test
