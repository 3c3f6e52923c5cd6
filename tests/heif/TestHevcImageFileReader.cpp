// The HEIF reader: small hand-made files for every box variant and every error a damaged or
// hostile file must give; files from the fixture writer; the phone photo and the conformance
// files, whose streams FFmpeg must decode.
#include "platform/heif/HevcImageFileReader.h"
#include "tests/fixtures/FixtureFolder.h"
#include "tests/fixtures/HeicFixture.h"
#include "tests/heif/BoxBuilder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <tuple>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace {

using namespace zkv::heif::test;
using Exception = ImageFileReaderInterface::FileReaderException;
using Status = Exception::StatusCode;
using IdVector = ImageFileReaderInterface::IdVector;
// The root meta context; RefusesUnknownContexts shows that 0, this id + 1 and the largest 32-bit
// id are refused.
constexpr std::uint32_t context = HevcImageFileReader::rootMetaContextId;

// Into the running test's own temporary folder, removed when the process ends.
std::string writeFile(const Bytes& bytes, const std::string& name) {
    return zkv::fixtures::writeFixtureFile(bytes, name);
}

// Only the reader's exception is caught and copied out; anything else propagates and ends the test
// with an error.
std::optional<Exception> failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& error) {
        return error;
    }
    return std::nullopt;
}

// "32-bit-ids" becomes "32_bit_ids", because gtest parameter names allow only letters, digits and
// '_'.
std::string testName(std::string name) {
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// In the expected Annex B streams, every NAL unit is preceded by these four bytes.
const Bytes startCode{0, 0, 0, 1};
const Bytes vps{0x40, 0x01, 0x0C, 0x01};
const Bytes sps{0x42, 0x01, 0x01, 0x02};
const Bytes pps{0x44, 0x01, 0xC1, 0x03};
// The slices are 3 and 4 bytes long, so lengthPrefixed() makes them 7 and 8 bytes; sampleMeta's
// offsets rely on those sizes.
const Bytes sliceA{0x26, 0x01, 0xAA};
const Bytes sliceB{0x26, 0x01, 0xBB, 0xBC};
const Bytes avcSps{0x67, 0x64, 0x00};
const Bytes avcPps{0x68, 0xEE};
// Twelve bytes, used as the Exif item's payload and, in other tests, as a short media body.
const Bytes exif = cat({be(6, 4), text("Exif"), be(0, 2), text("MM")});

// Parameter set arrays with one unit each; the streams expected below begin with vps, sps and pps
// in this order.
std::vector<NalArray> hevcArrays() {
    return {{32, {vps}}, {33, {sps}}, {34, {pps}}};
}

// With lengthSize 2, sliceA becomes a 2-byte size field holding 3, followed by its 3 bytes, 5
// bytes in all; units are joined in the order given.
Bytes lengthPrefixed(const std::vector<Bytes>& units, unsigned lengthSize = 4) {
    Bytes out;
    for (const auto& unit : units) {
        out = cat({out, be(unit.size(), lengthSize), unit});
    }
    return out;
}

// One way of writing the same small picture: a 2 × 1 grid of two tiles, a thumbnail, an Exif
// item, an auxiliary picture and an AVC item. Each field picks a box version or layout.
struct Variant {
    std::string name;
    std::uint8_t iinfVersion = 0;
    std::uint8_t infeVersion = 2;
    std::uint8_t irefVersion = 0;
    std::uint8_t ipmaVersion = 0;
    std::uint32_t ipmaFlags = 0;
    // The default layout; the grid is stored in mdat when the version is 0 and in idat otherwise.
    IlocLayout iloc{};
    // Writes meta with a 64-bit size field instead of the 32-bit one.
    bool largeMeta = false;
    // Ids run consecutively from here; the 32-bit-ids variant starts at 70000, beyond 16 bits, and
    // sets the box versions that carry 32-bit ids.
    std::uint32_t firstId = 1;
    // Opaque properties placed before the decoder configurations, to push their indices past 127.
    std::size_t fillerProperties = 0;
};

// The ids sample() gave each item, and the file that holds them.
struct Sample {
    std::uint32_t tileA, tileB, grid, thumbnail, exif, auxiliary, avc;
    Bytes file;
};

// One row and two columns with a 200 × 100 output, as GivesTheStructureItWasWrittenWith reads
// back.
Bytes gridData() {
    return gridPayload(1, 2, 200, 100);
}

Bytes sampleMeta(const Variant& v, const Sample& s) {
    const Bytes tileBData = lengthPrefixed({sliceB});
    // Offsets into the media data that sample() lays out.
    const std::uint64_t a = 0;
    // Media offsets: framed sliceA is 7 bytes, framed sliceB 8 and exif 12, so b = 7, thumb = 15,
    // ex = 22, avc = 34 and grid = 42.
    const std::uint64_t b = a + lengthPrefixed({sliceA}).size();
    const std::uint64_t thumb = b + tileBData.size();
    const std::uint64_t ex = thumb + lengthPrefixed({sliceA}).size();
    const std::uint64_t avc = ex + exif.size();
    const std::uint64_t grid = avc + lengthPrefixed({sliceB}).size();
    // base + shift always equals mediaDataOffset. With no base field, offsets are absolute; with
    // one, they count from the base. Variants thereby exercise both ways of adding base and
    // offset.
    const std::uint64_t base = v.iloc.baseOffsetSize == 0 ? 0 : mediaDataOffset;
    const std::uint64_t shift = mediaDataOffset - base;
    const bool gridInIdat = v.iloc.version != 0;
    // The thumbnail and auxiliary items reuse framed sliceA bytes; only the grid's location
    // depends on the iloc version.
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
    // Filler boxes come first, so the three real properties sit at indices fillerProperties + 1 to
    // + 3, e.g. 201 to 203 with 200 fillers; these no longer fit ipma's 7-bit indices.
    std::vector<Bytes> properties(v.fillerProperties, box("xtra", Bytes{1, 2}));
    properties.push_back(hvcC(hevcArrays()));
    properties.push_back(ispe(100, 100));
    properties.push_back(avcC({avcSps}, {avcPps}));
    const auto hevc = static_cast<std::uint16_t>(v.fillerProperties + 1);
    const auto size = static_cast<std::uint16_t>(hevc + 1);
    const auto avcConfig = static_cast<std::uint16_t>(hevc + 2);
    // Tiles and the auxiliary item get hvcC and ispe, the thumbnail only hvcC and the AVC item
    // avcC. The grid's empty entry and the Exif item's absence show that items need no properties.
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
    // References point from the thumbnail, Exif and auxiliary items to the grid, so
    // referencesTo(grid, "thmb") lists the thumbnail; dimg lists the tiles in grid order.
    const std::vector<Reference> references{
        {"dimg", s.grid, {s.tileA, s.tileB}},
        {"thmb", s.thumbnail, {s.grid}},
        {"cdsc", s.exif, {s.grid}},
        {"auxl", s.auxiliary, {s.grid}},
    };
    // hdlr leads the meta body; idat is appended only when the grid's location uses it.
    return cat({hdlr(), pitm(s.grid), iinf(entries, v.iinfVersion), iloc(locations, v.iloc),
                iref(references, v.irefVersion),
                iprp(properties, ipma(associations, v.ipmaVersion, v.ipmaFlags)),
                gridInIdat ? box("idat", gridData()) : Bytes{}});
}

// tileA gets firstId, then tileB, grid, thumbnail, exif, auxiliary and avc each take the next id.
Sample sample(const Variant& v) {
    const std::uint32_t id = v.firstId;
    Sample s{id, id + 1, id + 2, id + 3, id + 4, id + 5, id + 6, {}};
    const bool gridInIdat = v.iloc.version != 0;
    // Concatenated in the order sampleMeta's offsets assume; the AVC item's data is a second
    // framed sliceB.
    const Bytes media = cat({lengthPrefixed({sliceA}), lengthPrefixed({sliceB}), lengthPrefixed({sliceA}),
                             exif, lengthPrefixed({sliceB}), gridInIdat ? Bytes{} : gridData()});
    const Bytes metaBody = sampleMeta(v, s);
    // A large meta is a plain box, so the four zero bytes supply the version 0 and flags 0 that
    // fullBox writes itself.
    const Bytes meta =
        v.largeMeta ? largeBox("meta", cat({be(0, 4), metaBody})) : fullBox("meta", 0, 0, metaBody);
    // mdat precedes meta, so the reader must read boxes that follow the media data.
    s.file = cat({ftyp(), box("mdat", media), meta});
    return s;
}

// gtest prints parameters through PrintTo, so failure messages name the variant instead of dumping
// its fields.
void PrintTo(const Variant& v, std::ostream* out) {
    *out << v.name;
}

// The structure test below runs once for each box variant.
class ReaderVariants : public ::testing::TestWithParam<Variant> {};

// Every variant writes the same picture, so one set of expectations covers all of them.
TEST_P(ReaderVariants, GivesTheStructureItWasWrittenWith) {
    const Sample s = sample(GetParam());
    HevcImageFileReader reader;
    reader.initialize(writeFile(s.file, GetParam().name));
    EXPECT_EQ(reader.fileProperties().rootLevelMetaBoxProperties.contextId, context);
    EXPECT_EQ(reader.fileProperties().primaryItemId, s.grid);

    IdVector ids;
    reader.itemsOfType(context, "grid", ids);
    EXPECT_EQ(ids, IdVector{s.grid});
    // master must list tileA, tileB and avc. It leaves out the grid and the Exif item, and also
    // the thumbnail and auxiliary items, which point to the grid by thmb and auxl.
    reader.itemsOfType(context, "master", ids);
    EXPECT_EQ(ids, (IdVector{s.tileA, s.tileB, s.avc}));
    reader.itemsOfType(context, "hvc1", ids);
    EXPECT_EQ(ids, (IdVector{s.tileA, s.tileB, s.thumbnail, s.auxiliary}));
    reader.referencesTo(context, s.grid, "thmb", ids);
    EXPECT_EQ(ids, IdVector{s.thumbnail});
    reader.referencesTo(context, s.grid, "cdsc", ids);
    EXPECT_EQ(ids, IdVector{s.exif});

    ImageFileReaderInterface::DataVector data;
    reader.itemPayload(context, s.exif, data);
    EXPECT_EQ(data, exif);
    // Tile B's two extents come back joined in order, length field then NAL unit, with no
    // conversion to start codes.
    reader.itemPayload(context, s.tileB, data);
    EXPECT_EQ(data, lengthPrefixed({sliceB}));

    const GridLayout grid = reader.gridOf(context, s.grid);
    EXPECT_EQ(grid.rows_minus_one, 0);
    EXPECT_EQ(grid.columns_minus_one, 1);
    EXPECT_EQ(grid.output_width, 200u);
    EXPECT_EQ(grid.output_height, 100u);
    EXPECT_EQ(grid.tileItemIds, (IdVector{s.tileA, s.tileB}));

    // The fourth argument names the item whose configuration is used. tileA's hvcC is the same
    // property as tileB's, so the stream is the three parameter sets and then sliceB, each after a
    // start code.
    reader.decodableItemData(context, s.tileB, s.tileA, data);
    EXPECT_EQ(data, cat({startCode, vps, startCode, sps, startCode, pps, startCode, sliceB}));
    // The AVC item uses its avcC, so its SPS and PPS come before the slice.
    reader.decodableItemData(context, s.avc, s.avc, data);
    EXPECT_EQ(data, cat({startCode, avcSps, startCode, avcPps, startCode, sliceB}));
}

// Arguments follow IlocLayout's aggregate field order: version, offset size, length size, base
// offset size and index size.
IlocLayout ilocLayout(std::uint8_t version, unsigned offsetSize, unsigned lengthSize, unsigned baseOffsetSize,
                      unsigned indexSize) {
    return {version, offsetSize, lengthSize, baseOffsetSize, indexSize};
}

// Covers iloc versions 0 to 2 with field sizes of 0, 4 or 8 in mixed combinations, plus 32-bit
// ids, 15-bit ipma indices and a 64-bit meta size; the plain variant keeps every default.
INSTANTIATE_TEST_SUITE_P(
    BoxVersions, ReaderVariants,
    ::testing::Values(Variant{.name = "plain"}, Variant{.name = "iloc-v0", .iloc = ilocLayout(0, 4, 4, 0, 0)},
                      Variant{.name = "iloc-v1-64bit-base-index", .iloc = ilocLayout(1, 8, 8, 8, 4)},
                      Variant{.name = "iloc-v2-offsets-from-base", .iloc = ilocLayout(2, 4, 4, 4, 8)},
                      // Offsets, lengths and base offsets of different sizes, each read with its own.
                      Variant{.name = "iloc-offset-4-length-8", .iloc = ilocLayout(1, 4, 8, 4, 0)},
                      Variant{.name = "iloc-offset-8-length-4", .iloc = ilocLayout(1, 8, 4, 0, 0)},
                      Variant{.name = "iloc-offset-4-length-8-base-8", .iloc = ilocLayout(2, 4, 8, 8, 4)},
                      Variant{.name = "32-bit-ids",
                              .iinfVersion = 1,
                              .infeVersion = 3,
                              .irefVersion = 1,
                              .ipmaVersion = 1,
                              .iloc = ilocLayout(2, 4, 4, 0, 0),
                              .firstId = 70000},
                      Variant{.name = "ipma-wide-indices", .ipmaFlags = 1, .fillerProperties = 200},
                      Variant{.name = "64-bit-meta-size", .largeMeta = true}),
    [](const auto& info) { return testName(info.param.name); });

TEST(HevcImageFileReader, AnExtentWithoutALengthFieldRunsToTheEndOfTheFile) {
    // A version 1 iloc with 8-byte offsets and no length field. The offset field's width does not
    // depend on its value, so metaFor(0) and metaFor(payloadAt) have the same size.
    const auto metaFor = [](std::uint64_t offset) {
        return fullBox("meta", 0, 0,
                       cat({hdlr(), pitm(1), iinf({infe(1, "Exif", 2)}, 0),
                            iloc({{1, 0, 0, {{offset, 0}}}}, ilocLayout(1, 8, 0, 0, 0))}));
    };
    // The payload follows the meta box and the media data box's 8-byte header.
    const std::uint64_t payloadAt = cat({ftyp(), metaFor(0)}).size() + 8;
    // mdat comes last and holds only exif, so reading from payloadAt to the end of the file yields
    // exactly exif.
    const Bytes file = cat({ftyp(), metaFor(payloadAt), box("mdat", exif)});
    HevcImageFileReader reader;
    reader.initialize(writeFile(file, "length-size-0"));
    ImageFileReaderInterface::DataVector data;
    reader.itemPayload(context, 1, data);
    EXPECT_EQ(data, exif);
}

// A reader on the sample file, with the queries all tests below make.
class SampleReader : public ::testing::Test {
protected:
    // Each test writes its own copy of the sample file and initializes a fresh reader on it.
    void SetUp() override { reader.initialize(writeFile(s.file, "sample")); }

    // s is built when the fixture is constructed, before SetUp runs; it is declared before reader,
    // so it is initialized first.
    const Sample s = sample(Variant{});
    HevcImageFileReader reader;
};

using Call = std::function<void(const HevcImageFileReader&)>;

// A query paired with the name that is printed when it does not fail as expected.
struct NamedCall {
    std::string name;
    Call call;
};

// Builds one call per item query. itemId is the queried item; decodableItemData is tried with it
// both as the item and as the configuration, with otherItemId in the other place. Ids are captured
// by value, so the calls do not depend on the arguments' lifetime.
std::vector<NamedCall> everyQuery(std::uint32_t contextId, std::uint32_t itemId, std::uint32_t otherItemId) {
    return {
        {"itemsOfType",
         [=](const auto& r) {
             IdVector ids;
             r.itemsOfType(contextId, "grid", ids);
         }},
        {"referencesTo",
         [=](const auto& r) {
             IdVector ids;
             r.referencesTo(contextId, itemId, "thmb", ids);
         }},
        {"itemPayload",
         [=](const auto& r) {
             ImageFileReaderInterface::DataVector d;
             r.itemPayload(contextId, itemId, d);
         }},
        {"gridOf",
         [=](const auto& r) {
             r.gridOf(contextId, itemId);
         }},
        {"decodableItemData",
         [=](const auto& r) {
             ImageFileReaderInterface::DataVector d;
             r.decodableItemData(contextId, itemId, otherItemId, d);
         }},
        {"decodableItemData (configuration)",
         [=](const auto& r) {
             ImageFileReaderInterface::DataVector d;
             r.decodableItemData(contextId, otherItemId, itemId, d);
         }},
    };
}

// Every call must throw the reader's exception with the given status. itemsOfType takes no item
// id, so tests of unknown items skip it. A failed ASSERT returns from this helper only.
void expectEveryCallFails(const HevcImageFileReader& reader, const std::vector<NamedCall>& calls,
                          Status status, bool skipItemsOfType = false) {
    for (const auto& named : calls) {
        if (skipItemsOfType && named.name == "itemsOfType") {
            continue;
        }
        const auto error = failureOf([&] { named.call(reader); });
        ASSERT_TRUE(error.has_value()) << named.name;
        EXPECT_EQ(error->status(), status) << named.name << ": " << error->what();
    }
}

// Before initialize, every query and fileProperties must throw Uninitialized, whatever ids they
// are given.
TEST(HevcImageFileReader, RefusesEveryQueryBeforeInitialize) {
    HevcImageFileReader reader;
    expectEveryCallFails(reader, everyQuery(context, 1, 1), Status::Uninitialized);
    const auto error = failureOf([&] { reader.fileProperties(); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->status(), Status::Uninitialized);
}

// Three context ids around the valid one: 0, the next id and the largest 32-bit value.
TEST_F(SampleReader, RefusesUnknownContexts) {
    for (const std::uint32_t unknown : {0u, context + 1, 0xFFFFFFFFu}) {
        expectEveryCallFails(reader, everyQuery(unknown, s.tileA, s.tileA), Status::InvalidContextId);
    }
}

// Item 0 counts as unknown too. tileA as the other id keeps that argument valid, so only the
// unknown id can cause the failure.
TEST_F(SampleReader, RefusesUnknownItemsIncludingZero) {
    for (const std::uint32_t unknown : {0u, 999u, 0xFFFFFFFFu}) {
        expectEveryCallFails(reader, everyQuery(context, unknown, s.tileA), Status::InvalidItemId, true);
    }
}

// Each call names existing items of the wrong kind. A tile is no grid, the Exif and grid items
// have no coded stream, an AVC configuration does not fit an HEVC tile, and the Exif item cannot
// serve as a configuration.
TEST_F(SampleReader, RefusesWrongKindsOfItems) {
    ImageFileReaderInterface::DataVector data;
    const struct {
        std::string name;
        Call call;
        Status status;
    } cases[] = {
        {"grid of a tile", [&](const auto& r) { r.gridOf(context, s.tileA); }, Status::NotGridItem},
        {"stream of the Exif item",
         [&](const auto& r) { r.decodableItemData(context, s.exif, s.tileA, data); },
         Status::UnsupportedCodeType},
        {"stream of the grid", [&](const auto& r) { r.decodableItemData(context, s.grid, s.grid, data); },
         Status::UnsupportedCodeType},
        {"HEVC tile with an AVC configuration",
         [&](const auto& r) { r.decodableItemData(context, s.tileA, s.avc, data); },
         Status::UnsupportedCodeType},
        {"configuration item that is not coded",
         [&](const auto& r) { r.decodableItemData(context, s.tileA, s.exif, data); },
         Status::UnsupportedCodeType},
    };
    for (const auto& c : cases) {
        const auto error = failureOf([&] { c.call(reader); });
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(error->status(), c.status) << c.name << ": " << error->what();
    }
}

// The output arguments start with stale content; each query must replace it, even when the answer
// is empty.
TEST_F(SampleReader, ClearsOutListsBeforeFillingThem) {
    IdVector ids{42, 43};
    reader.itemsOfType(context, "none", ids);
    EXPECT_TRUE(ids.empty());
    ids = {42};
    reader.referencesTo(context, s.tileA, "thmb", ids);
    EXPECT_TRUE(ids.empty());
    ImageFileReaderInterface::DataVector data{1, 2, 3};
    reader.itemPayload(context, s.exif, data);
    EXPECT_EQ(data, exif);
}

// The fixture's reader is already initialized, so this shows that a failed initialize also drops
// the earlier file. The message must match exactly, path included.
TEST_F(SampleReader, FailedInitializeLeavesTheReaderUninitialised) {
    const auto error =
        failureOf([&] { reader.initialize(::testing::TempDir() + "heif-reader-missing-file"); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->status(), Status::FileOpenError);
    EXPECT_EQ(std::string(error->what()),
              "Unable to open input file '" + ::testing::TempDir() + "heif-reader-missing-file'");
    expectEveryCallFails(reader, everyQuery(context, s.tileA, s.tileA), Status::Uninitialized);
}

// mkfifo makes a named pipe, and opening one for reading blocks until a writer appears; the test
// returning at all shows that initialize does not wait. The second path is the folder itself, a
// directory.
TEST(HevcImageFileReader, RefusesPathsThatAreNotRegularFiles) {
    const std::filesystem::path folder = zkv::fixtures::FixtureFolder::current().path();
    const std::string fifo = (folder / "pipe.heic").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, folder.string()}) {
        HevcImageFileReader reader;
        const auto error = failureOf([&] { reader.initialize(path); });
        ASSERT_TRUE(error.has_value()) << path;
        EXPECT_EQ(error->status(), Status::FileOpenError) << path;
    }
}

// Counts this process's open descriptors through /proc/self/fd. The iterator's own descriptor is
// counted in every call, so the differences between calls still measure the reader.
std::size_t openFileCount() {
    const std::filesystem::directory_iterator descriptors("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(descriptors), end(descriptors)));
}

// The reader holds its file from initialize until it ends or initializes again, whatever the path
// names meanwhile; a failed initialize holds nothing.
TEST(HevcImageFileReader, HoldsItsFileUntilItEnds) {
    const Sample s = sample(Variant{});
    const std::string path = writeFile(s.file, "held");
    // The damaged copy lacks its last 10 bytes, which cuts into the meta box, so initialize on it
    // fails.
    const std::string damaged = writeFile(Bytes(s.file.begin(), s.file.end() - 10), "held-damaged");
    const std::size_t before = openFileCount();
    {
        HevcImageFileReader reader;
        reader.initialize(path);
        // An initialized reader keeps exactly one more descriptor open.
        EXPECT_EQ(openFileCount(), before + 1);
        // The path is removed while the reader holds its descriptor; the read below must still
        // succeed from the open file.
        ASSERT_EQ(std::remove(path.c_str()), 0);
        ImageFileReaderInterface::DataVector data;
        reader.itemPayload(context, s.exif, data);
        EXPECT_EQ(data, exif);
        // A failing initialize on another path releases the first file, so the count drops back.
        EXPECT_TRUE(failureOf([&] { reader.initialize(damaged); }).has_value());
        EXPECT_EQ(openFileCount(), before);
    }
    // Once the reader is destroyed, no descriptor of its own remains.
    EXPECT_EQ(openFileCount(), before);
}

// Each reader owns its file and state; one reader's queries may also run on several threads.
TEST(HevcImageFileReader, ReadersOnSeveralThreadsGiveTheSameAnswers) {
    const Sample s = sample(Variant{});
    const std::string path = writeFile(s.file, "threads");
    HevcImageFileReader shared;
    // The shared reader is initialized once, before the threads start; afterwards they only call
    // its const queries.
    shared.initialize(path);
    const auto answers = [&](const HevcImageFileReader& reader) {
        IdVector master;
        reader.itemsOfType(context, "master", master);
        ImageFileReaderInterface::DataVector stream, exifData;
        reader.decodableItemData(context, s.tileB, s.tileA, stream);
        reader.itemPayload(context, s.exif, exifData);
        return std::tuple(master, stream, exifData);
    };
    const auto expected = answers(shared);
    std::vector<std::future<bool>> results;
    // Eight tasks of 50 rounds each. Even tasks open a reader of their own every round, odd ones
    // query the shared reader, and every answer must match the single-threaded one.
    for (int i = 0; i < 8; ++i) {
        results.push_back(std::async(std::launch::async, [&, i] {
            bool same = true;
            for (int round = 0; round < 50; ++round) {
                if (i % 2 == 0) {
                    HevcImageFileReader own;
                    own.initialize(path);
                    same = same && answers(own) == expected;
                } else {
                    same = same && answers(shared) == expected;
                }
            }
            return same;
        }));
    }
    // get() waits for each task, so the test ends only after all of them have finished.
    for (auto& result : results) {
        EXPECT_TRUE(result.get());
    }
}

// Files whose structure is damaged: initialize must fail with a text naming the box.
struct DamagedFile {
    std::string name;
    Bytes file;
    std::string message;
};

// A meta box holding hdlr first, then the given children.
Bytes metaWith(const Bytes& children) {
    return cat({ftyp(), fullBox("meta", 0, 0, cat({hdlr(), children}))});
}

Bytes cutShort(Bytes file, std::size_t drop) {
    file.resize(file.size() - drop);
    return file;
}

// An iinf with one hvc1 entry, used as a meta child other than hdlr and, placed twice, as a
// duplicate iinf.
const Bytes oneTile = iinf({infe(1, "hvc1")});

// Each case damages one box so that initialize stops there. For example, the iinf claiming 2
// entries holds only one. The several-extents iloc stores neither offsets nor lengths yet lists
// two extents. The wide ipma entry sets the 0x8000 bit, but the message names index 300, so that
// bit is not part of the index.
std::vector<DamagedFile> damagedFiles() {
    return {
        {"empty", {}, "file: empty"},
        {"no ftyp first", cat({box("mdat", {}), ftyp(), fullBox("meta", 0, 0, hdlr())}),
         "ftyp: not the first box"},
        {"no meta", cat({ftyp(), box("mdat", {1, 2, 3})}), "meta: none at file level"},
        {"two metas", cat({metaWith({}), fullBox("meta", 0, 0, hdlr())}),
         "meta: more than one at file level"},
        {"cut short inside meta", cutShort(sample(Variant{}).file, 10), "meta: box extends past end of file"},
        {"cut short in a box header", cat({ftyp(), Bytes{0, 0, 0}}), "file: truncated"},
        {"64-bit size past the file", cat({ftyp(), be(1, 4), text("mdat"), be(1ull << 40, 8)}),
         "mdat: box extends past end of file"},
        {"top-level box smaller than its header", cat({ftyp(), be(4, 4), text("free")}),
         "free: box smaller than its header"},
        {"ftyp with a cut brand",
         cat({box("ftyp", cat({text("heic"), be(0, 4), text("mi")})), fullBox("meta", 0, 0, hdlr())}),
         "ftyp: compatible brands cut short"},
        {"child larger than its parent", metaWith(cat({be(100, 4), text("iinf"), be(0, 4)})),
         "meta: box 'iinf' larger than its parent"},
        {"child smaller than its header", metaWith(cat({be(4, 4), text("iinf")})),
         "meta: box 'iinf' smaller than its header"},
        {"child with a 64-bit size larger than its parent",
         metaWith(cat({be(1, 4), text("iinf"), be(1000, 8)})), "meta: box 'iinf' larger than its parent"},
        {"no hdlr", cat({ftyp(), fullBox("meta", 0, 0, oneTile)}), "meta: no 'hdlr' box"},
        {"handler not pict", cat({ftyp(), fullBox("meta", 0, 0, hdlr("vide"))}),
         "hdlr: handler 'vide' is not 'pict'"},
        {"two iinf", metaWith(cat({oneTile, oneTile})), "meta: more than one 'iinf'"},
        {"huge iinf count", metaWith(fullBox("iinf", 1, 0, be(0xFFFFFFFF, 4))),
         "iinf: entry count 4294967295 exceeds the box"},
        {"iinf count beyond its entries", metaWith(fullBox("iinf", 0, 0, cat({be(2, 2), infe(1, "hvc1")}))),
         "iinf: truncated"},
        {"iinf holding another box",
         metaWith(fullBox("iinf", 0, 0, cat({be(1, 2), box("free", Bytes(8, 0))}))),
         "iinf: 'free' where 'infe' was expected"},
        {"infe version 4", metaWith(iinf({infe(1, "hvc1", 4)})), "infe: version 4 not supported"},
        {"infe cut short", metaWith(iinf({fullBox("infe", 2, 0, cat({be(1, 2), be(0, 2), text("hv")}))})),
         "infe: truncated"},
        {"item id 0", metaWith(iinf({infe(0, "hvc1")})), "infe: item id 0"},
        {"duplicate item id", metaWith(iinf({infe(1, "hvc1"), infe(1, "grid")})),
         "infe: duplicate item id 1"},
        {"iloc version 3", metaWith(fullBox("iloc", 3, 0, Bytes(8, 0))), "iloc: version 3 not supported"},
        {"iloc field size 3", metaWith(iloc({}, {1, 3, 4, 0, 0})), "iloc: field size 3 not allowed"},
        {"iloc construction method 5", metaWith(iloc({{1, 5, 0, {{0, 1}}}})),
         "iloc: construction method 5 not allowed"},
        {"huge iloc item count",
         metaWith(fullBox("iloc", 2, 0, cat({be(0x44, 1), be(0, 1), be(0xFFFFFFFF, 4)}))),
         "iloc: item count 4294967295 exceeds the box"},
        {"huge extent count",
         metaWith(
             fullBox("iloc", 1, 0,
                     cat({be(0x44, 1), be(0, 1), be(1, 2), be(1, 2), be(0, 2), be(0, 2), be(0xFFFF, 2)}))),
         "iloc: extent count 65535 exceeds the box"},
        {"several extents without fields", metaWith(iloc({{1, 0, 0, {{0, 0}, {0, 0}}}}, {1, 0, 0, 0, 0})),
         "iloc: several extents without offsets or lengths"},
        {"item located twice", metaWith(iloc({{1, 0, 0, {{0, 1}}}, {1, 0, 0, {{0, 1}}}})),
         "iloc: item 1 located twice"},
        {"huge dref count", metaWith(box("dinf", fullBox("dref", 0, 0, be(0xFFFFFFFF, 4)))),
         "dref: entry count 4294967295 exceeds the box"},
        {"two dinf", metaWith(cat({box("dinf", {}), box("dinf", {})})), "meta: more than one 'dinf'"},
        {"huge reference count", metaWith(fullBox("iref", 0, 0, box("thmb", cat({be(1, 2), be(0xFFFF, 2)})))),
         "thmb: reference count 65535 exceeds the box"},
        {"reference cut short", metaWith(fullBox("iref", 1, 0, box("thmb", be(1, 2)))), "thmb: truncated"},
        {"huge ipma count",
         metaWith(box("iprp", cat({box("ipco", {}), fullBox("ipma", 0, 0, be(0xFFFFFFFF, 4))}))),
         "ipma: entry count 4294967295 exceeds the box"},
        {"ipma index past ipco", metaWith(iprp({ispe(1, 1)}, ipma({{1, {2}}}))),
         "ipma: property index 2 past the end of ipco"},
        {"wide ipma index past ipco", metaWith(iprp({ispe(1, 1)}, ipma({{1, {0x8000 | 300}}}, 0, 1))),
         "ipma: property index 300 past the end of ipco"},
        {"item associated twice", metaWith(iprp({ispe(1, 1)}, cat({ipma({{1, {1}}}), ipma({{1, {1}}}, 1)}))),
         "ipma: item 1 associated twice"},
        {"two ipco", metaWith(box("iprp", cat({box("ipco", {}), box("ipco", {})}))),
         "iprp: more than one 'ipco'"},
        {"ispe cut short", metaWith(iprp({fullBox("ispe", 0, 0, be(1, 4))}, {})), "ispe: truncated"},
        {"hvcC cut short", metaWith(iprp({box("hvcC", Bytes(10, 0))}, {})), "hvcC: truncated"},
        {"huge NAL array count",
         metaWith(iprp({box("hvcC", cat({Bytes(21, 0), be(0xFF, 1), be(0xFF, 1)}))}, {})),
         "hvcC: NAL array count 255 exceeds the box"},
        {"NAL unit past its array",
         metaWith(iprp({box("hvcC", cat({Bytes(21, 0), be(0xFF, 1), be(1, 1), be(32, 1), be(1, 2), be(50, 2),
                                         Bytes(3, 0)}))},
                       {})),
         "hvcC: truncated"},
        {"NAL length size of 3 bytes", metaWith(iprp({hvcC(hevcArrays(), 3)}, {})),
         "hvcC: NAL unit length size of 3 bytes is not allowed"},
        {"avcC cut short", metaWith(iprp({box("avcC", cat({Bytes(5, 0), be(0xE1, 1), be(9, 2)}))}, {})),
         "avcC: truncated"},
    };
}

void PrintTo(const DamagedFile& c, std::ostream* out) {
    *out << c.name;
}

class DamagedFiles : public ::testing::TestWithParam<DamagedFile> {};

// The message need only appear somewhere in what(); the status must be MalformedFile for every
// case.
TEST_P(DamagedFiles, FailInitializeNamingTheProblem) {
    const auto& c = GetParam();
    HevcImageFileReader reader;
    const auto error = failureOf([&] { reader.initialize(writeFile(c.file, "damaged")); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->status(), Status::MalformedFile);
    EXPECT_NE(std::string(error->what()).find(c.message), std::string::npos) << error->what();
}

// Case names become test names through testName().
INSTANTIATE_TEST_SUITE_P(Structure, DamagedFiles, ::testing::ValuesIn(damagedFiles()),
                         [](const auto& info) { return testName(info.param.name); });

// Files whose structure reads, but whose item 1 cannot give its data.
struct DamagedItem {
    std::string name;
    Bytes file;
    Status status;
    std::string message;
    // False where the stored bytes are whole and only their NAL units or configuration are not.
    bool payloadFails = true;
};

void PrintTo(const DamagedItem& c, std::ostream* out) {
    *out << c.name;
}

// An iloc of version 1 with 4-byte offsets and lengths, an 8-byte base offset and no index; item
// 1's hvcC is property 1, and the grid item has no properties.
Bytes tileFile(const Bytes& media, const std::vector<Location>& locations, const Bytes& more = {}) {
    return heifFile(media, cat({iinf({infe(1, "hvc1"), infe(2, "grid")}), iloc(locations, {1, 4, 4, 8, 0}),
                                iprp({hvcC(hevcArrays())}, ipma({{1, {1}}})), more}));
}

std::vector<DamagedItem> damagedItems() {
    // Ten zero bytes of media; at() places one extent for item 1, counted from the start of the
    // media data.
    const Bytes media(10, 0);
    const auto at = [](std::uint64_t offset, std::uint64_t length) {
        return std::vector<Location>{{1, 0, 0, {{mediaDataOffset + offset, length}}}};
    };
    // A base offset of 2^64 − 1 plus offset 2 would wrap to 1, yet must be refused as past the
    // file. Two length-0 extents each run to the end of the file, so together they exceed it. In
    // the two NAL cases, the 7 stored bytes read whole and only the framing inside them fails.
    return {
        {"extent past end of file", tileFile(media, at(0, 1000)), Status::MalformedFile,
         "iloc: extent past the end of the file"},
        {"extent starting past end of file", tileFile(media, at(0xFFFFFF00, 1)), Status::MalformedFile,
         "iloc: extent past the end of the file"},
        {"base offset wrapping around", tileFile(media, {{1, 0, 0xFFFFFFFFFFFFFFFF, {{2, 1}}}}),
         Status::MalformedFile, "iloc: extent past the end of the file"},
        {"idat extent past its end", tileFile(media, {{1, 1, 0, {{0, 10}}}}, box("idat", Bytes(4, 0))),
         Status::MalformedFile, "iloc: extent past the end of the idat"},
        {"extents adding up past the file size", tileFile(media, {{1, 0, 0, {{0, 0}, {0, 0}}}}),
         Status::MalformedFile, "iloc: item 1 data larger than the file"},
        {"no location", tileFile(media, {}), Status::MalformedFile, "iloc: item 1 has no location"},
        {"data in another file", tileFile(media, {{1, 0, 0, {{mediaDataOffset, 4}}, 1}}),
         Status::MalformedFile, "iloc: item 1 has its data in another file"},
        {"construction method 2", tileFile(media, {{1, 2, 0, {{0, 4}}}}), Status::MalformedFile,
         "construction method 2, which is not supported"},
        {"NAL unit length past the data", tileFile(cat({be(10, 4), Bytes{1, 2, 3}}), at(0, 7)),
         Status::MalformedFile, "item data: NAL unit length past end of data", false},
        {"NAL length field cut short", tileFile(cat({be(1, 4), Bytes{9}, Bytes{0, 0}}), at(0, 7)),
         Status::MalformedFile, "item data: truncated", false},
        {"protected item",
         heifFile(media, cat({iinf({infe(1, "hvc1", 2, 1)}), iloc(at(0, 4)),
                              iprp({hvcC(hevcArrays())}, ipma({{1, {1}}}))})),
         Status::ProtectedItem, "item 1 is protected"},
        {"no decoder configuration", heifFile(media, cat({iinf({infe(1, "hvc1")}), iloc(at(0, 4))})),
         Status::MalformedFile, "item 1 has no decoder configuration", false},
    };
}

class DamagedItems : public ::testing::TestWithParam<DamagedItem> {};

// Initialize and itemsOfType must work despite item 1's damage; only that item's queries fail.
TEST_P(DamagedItems, FailTheItemsQueriesOnly) {
    const auto& c = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Data, DamagedItems, ::testing::ValuesIn(damagedItems()),
                         [](const auto& info) { return testName(info.param.name); });

// A data reference may say "this file": its items read like those of index 0.
TEST(HevcImageFileReader, ReadsItemsWhoseDataReferenceNamesThisFile) {
    // A url entry with flags 1 marks the data as in this file; the other entry has flags 0 and a
    // location string.
    const Bytes thisFile = fullBox("url ", 0, 1, {});
    const Bytes elsewhere = fullBox("url ", 0, 0, cat({text("file:///other.heic"), be(0, 1)}));
    const Bytes dinf = box("dinf", fullBox("dref", 0, 0, cat({be(2, 4), elsewhere, thisFile})));
    const struct {
        std::uint16_t dataReference;
        bool reads;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    // Indices 0 and 2 (the self entry) read the item. Index 1 names another file and index 3 is
    // past the two entries; both must fail with the same message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataReference);
        const Bytes file =
            heifFile(exif, cat({dinf, iinf({infe(1, "Exif")}),
                                iloc({{1, 0, 0, {{mediaDataOffset, exif.size()}}, c.dataReference}})}));
        HevcImageFileReader reader;
        reader.initialize(writeFile(file, "data-reference"));
        ImageFileReaderInterface::DataVector data;
        const auto error = failureOf([&] { reader.itemPayload(context, 1, data); });
        EXPECT_EQ(error.has_value(), !c.reads);
        if (c.reads) {
            EXPECT_EQ(data, exif);
        } else if (error) {
            EXPECT_EQ(std::string(error->what()), "iloc: item 1 has its data in another file");
        }
    }
}

// The 10 media bytes are not read alone: offset 0 and length 0 with no base read the whole file,
// ftyp included.
TEST(HevcImageFileReader, ReadsAnExtentOfLengthZeroToTheEndOfTheFile) {
    const Bytes file = tileFile(Bytes(10, 7), {{1, 0, 0, {{0, 0}}}});
    HevcImageFileReader reader;
    reader.initialize(writeFile(file, "extent-to-end"));
    ImageFileReaderInterface::DataVector data;
    reader.itemPayload(context, 1, data);
    EXPECT_EQ(data, file);
}

// The mdat of size 0 runs to the end of the file, and the extent {0, 0} reads the whole file from
// byte 0.
TEST(HevcImageFileReader, ReadsATopLevelBoxOfSizeZeroToTheEndOfTheFile) {
    const Bytes meta =
        fullBox("meta", 0, 0, cat({hdlr(), iinf({infe(1, "Exif")}), iloc({{1, 0, 0, {{0, 0}}}})}));
    const Bytes file = cat({ftyp(), meta, be(0, 4), text("mdat"), exif});
    HevcImageFileReader reader;
    reader.initialize(writeFile(file, "size-zero"));
    ImageFileReaderInterface::DataVector data;
    reader.itemPayload(context, 1, data);
    EXPECT_EQ(data, file);
}

// idat of size 0 runs to the end of meta; construction method 1 with extent {0, 0} reads all of
// it, giving exactly exif.
TEST(HevcImageFileReader, ReadsAChildBoxOfSizeZeroToTheEndOfItsParent) {
    const Bytes idatToEnd = cat({be(0, 4), text("idat"), exif});
    const Bytes meta =
        fullBox("meta", 0, 0, cat({hdlr(), iinf({infe(1, "Exif")}), iloc({{1, 1, 0, {{0, 0}}}}), idatToEnd}));
    HevcImageFileReader reader;
    reader.initialize(writeFile(cat({ftyp(), meta}), "child-size-zero"));
    ImageFileReaderInterface::DataVector data;
    reader.itemPayload(context, 1, data);
    EXPECT_EQ(data, exif);
}

// Entries of versions 0 and 1 name no item type: their items are no pictures, but they have data.
TEST(HevcImageFileReader, ReadsItemInfoEntriesOfVersions0And1AsItemsWithoutAType) {
    // An infe of version 0 or 1 holds an id, a zero field and zero-ended strings, with no item
    // type field.
    const auto olderEntry = [](std::uint8_t version, std::uint16_t id) {
        return fullBox(
            "infe", version, 0,
            cat({be(id, 2), be(0, 2), text("XMP"), be(0, 1), text("application/rdf+xml"), be(0, 1)}));
    };
    const Bytes file = heifFile(
        exif, cat({iinf({olderEntry(0, 2), infe(1, "hvc1"), olderEntry(1, 3)}),
                   iloc({{2, 0, 0, {{mediaDataOffset, exif.size()}}}, {3, 0, 0, {{mediaDataOffset, 4}}}})}));
    HevcImageFileReader reader;
    reader.initialize(writeFile(file, "older-entries"));
    IdVector ids;
    reader.itemsOfType(context, "master", ids);
    EXPECT_EQ(ids, IdVector{1});
    // An empty type lists the items whose entries name no type.
    reader.itemsOfType(context, "", ids);
    EXPECT_EQ(ids, (IdVector{2, 3}));
    ImageFileReaderInterface::DataVector data;
    reader.itemPayload(context, 2, data);
    EXPECT_EQ(data, exif);
    // The file has no iref box, so no references are found.
    reader.referencesTo(context, 3, "cdsc", ids);
    EXPECT_TRUE(ids.empty());
}

// The first grid's sizes fit in 16 bits; the second's width of 0x10000 needs 32-bit fields. The
// expected rows_minus_one and columns_minus_one are read from payload bytes 2 and 3, and no dimg
// references exist, so the tile lists are empty.
TEST(HevcImageFileReader, ReadsGridsWith16And32BitSizes) {
    const struct {
        Bytes payload;
        std::uint32_t width, height;
    } cases[] = {
        {gridPayload(3, 4, 0xFFFF, 1), 0xFFFF, 1},
        {gridPayload(256, 256, 0x10000, 0xFFFFFFFF), 0x10000, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        const Bytes file = heifFile(
            c.payload,
            cat({iinf({infe(1, "grid")}), iloc({{1, 0, 0, {{mediaDataOffset, c.payload.size()}}}})}));
        HevcImageFileReader reader;
        reader.initialize(writeFile(file, "grid-sizes"));
        const GridLayout grid = reader.gridOf(context, 1);
        EXPECT_EQ(grid.rows_minus_one, c.payload[2]);
        EXPECT_EQ(grid.columns_minus_one, c.payload[3]);
        EXPECT_EQ(grid.output_width, c.width);
        EXPECT_EQ(grid.output_height, c.height);
        EXPECT_TRUE(grid.tileItemIds.empty());
    }
}

// Messages are compared in full here, not as substrings; the first case prepends a version byte of
// 1 to a valid payload.
TEST(HevcImageFileReader, RefusesDamagedGridPayloads) {
    const struct {
        Bytes payload;
        std::string message;
    } cases[] = {
        {cat({be(1, 1), gridPayload(1, 1, 1, 1)}), "grid: version 1 not supported"},
        {Bytes{0, 0, 1, 1, 0, 2, 0}, "grid: truncated"},
        {Bytes{0, 1, 1, 1, 0, 0, 0, 2, 0, 0}, "grid: truncated"},
    };
    for (const auto& c : cases) {
        const Bytes file = heifFile(
            c.payload,
            cat({iinf({infe(1, "grid")}), iloc({{1, 0, 0, {{mediaDataOffset, c.payload.size()}}}})}));
        HevcImageFileReader reader;
        reader.initialize(writeFile(file, "grid-damaged"));
        const auto error = failureOf([&] { reader.gridOf(context, 1); });
        ASSERT_TRUE(error.has_value()) << c.message;
        EXPECT_EQ(error->status(), Status::MalformedFile);
        EXPECT_EQ(std::string(error->what()), c.message);
    }
}

TEST(HevcImageFileReader, ListsMasterItemsAscendingWithoutThumbnailsOrAuxiliaries) {
    // Listed out of order; 8 is a thumbnail of a tile, 6 an alpha plane of 3; 4 is a second picture.
    const std::vector<Bytes> entries{infe(9, "avc1"), infe(3, "hvc1"), infe(8, "hvc1"),
                                     infe(2, "grid"), infe(6, "hvc1"), infe(4, "lhv1"),
                                     infe(5, "Exif"), infe(7, "iden"), infe(1, "hvc1")};
    const std::vector<Reference> references{{"dimg", 2, {3, 1}}, {"thmb", 8, {3}}, {"auxl", 6, {3}},
                                            {"cdsc", 5, {2}},    {"dimg", 7, {4}}, {"base", 9, {4}}};
    HevcImageFileReader reader;
    reader.initialize(writeFile(heifFile({}, cat({iinf(entries), iref(references)})), "master"));
    IdVector ids;
    reader.itemsOfType(context, "master", ids);
    // Grid 2, Exif 5 and iden 7 are not listed. 8 and 6 point to tile 3 by thmb and auxl and are
    // left out. 9, an AVC item with a base reference, stays, and the answer is ascending.
    EXPECT_EQ(ids, (IdVector{1, 3, 4, 9}));
    reader.itemsOfType(context, "hvc1", ids);
    EXPECT_EQ(ids, (IdVector{1, 3, 6, 8}));
    reader.itemsOfType(context, "lhv1", ids);
    EXPECT_EQ(ids, IdVector{4});
}

TEST(HevcImageFileReader, ListsReferencesInTheOrderOfTheReferenceBox) {
    const std::vector<Reference> references{
        {"cdsc", 9, {2}}, {"thmb", 3, {2}}, {"cdsc", 4, {1, 2}}, {"cdsc", 6, {1}}, {"cdsc", 5, {2}}};
    const std::vector<Bytes> entries{infe(1, "hvc1"), infe(2, "grid"), infe(3, "hvc1"), infe(4, "mime"),
                                     infe(5, "Exif"), infe(6, "Exif"), infe(9, "Exif")};
    HevcImageFileReader reader;
    reader.initialize(writeFile(heifFile({}, cat({iinf(entries), iref(references)})), "references"));
    IdVector ids;
    reader.referencesTo(context, 2, "cdsc", ids);
    // The answer follows the order of the iref entries, not the order of item ids: 9, 4 and 5 for
    // item 2.
    EXPECT_EQ(ids, (IdVector{9, 4, 5}));
    reader.referencesTo(context, 1, "cdsc", ids);
    EXPECT_EQ(ids, (IdVector{4, 6}));
    reader.referencesTo(context, 2, "thmb", ids);
    EXPECT_EQ(ids, IdVector{3});
    reader.referencesTo(context, 3, "thmb", ids);
    EXPECT_TRUE(ids.empty());
}

// Decoder configurations: parameter sets in decoding order, framing by the record's length size.
TEST(HevcImageFileReader, BuildsAnnexBStreamsFromEachKindOfConfiguration) {
    const Bytes sei{0x4E, 0x01, 0x05};
    const Bytes suffixSei{0x50, 0x01, 0x84};
    const Bytes otherVps{0x40, 0x01, 0xFF};
    // Item 1: arrays stored out of order, a suffix SEI that belongs after the slices, 2-byte lengths,
    // an empty NAL unit in its data and in its record.
    // Item 2: its own configuration, 4-byte lengths. Item 3: lhv1 with lhvC, 1-byte lengths.
    // Item 4: item 2's data, an AVC configuration listed before its HEVC one.
    const Bytes data1 = cat({lengthPrefixed({sliceA}, 2), be(0, 2), lengthPrefixed({sliceB}, 2)});
    // Case {2, 1} reads these bytes with item 1's 2-byte lengths: the 4-byte field splits into an
    // empty unit and a length of 4, so sliceB still comes out.
    const Bytes data2 = lengthPrefixed({sliceB}, 4);
    const Bytes data3 = lengthPrefixed({sliceA}, 1);
    const Bytes media = cat({data1, data2, data3});
    const std::uint64_t at2 = mediaDataOffset + data1.size();
    // Item 1's hvcC stores its arrays as suffix SEI, PPS, SEI, SPS with an empty unit, then VPS.
    // Item 4 lists avcC before item 2's hvcC.
    const Bytes file = heifFile(
        media,
        cat({iinf({infe(1, "hvc1"), infe(2, "hvc1"), infe(3, "lhv1"), infe(4, "hvc1")}),
             iloc({{1, 0, 0, {{mediaDataOffset, data1.size()}}},
                   {2, 0, 0, {{at2, data2.size()}}},
                   {3, 0, 0, {{at2 + data2.size(), data3.size()}}},
                   {4, 0, 0, {{at2, data2.size()}}}}),
             iprp({hvcC({{40, {suffixSei}}, {34, {pps}}, {39, {sei}}, {33, {Bytes{}, sps}}, {32, {vps}}}, 2),
                   hvcC({{32, {otherVps}}}, 4), lhvC({{33, {sps}}, {34, {pps}}}, 1),
                   avcC({avcSps}, {avcPps}, 1)},
                  ipma({{1, {1}}, {2, {2}}, {3, {3}}, {4, {4, 2}}}))}));
    HevcImageFileReader reader;
    reader.initialize(writeFile(file, "configurations"));
    const struct {
        std::uint32_t item, configuration;
        Bytes expected;
    } cases[] = {
        {1, 1,
         cat({startCode, vps, startCode, sps, startCode, pps, startCode, sei, startCode, sliceA, startCode,
              sliceB, startCode, suffixSei})},
        {2, 1,
         cat({startCode, vps, startCode, sps, startCode, pps, startCode, sei, startCode, sliceB, startCode,
              suffixSei})},
        {2, 2, cat({startCode, otherVps, startCode, sliceB})},
        {3, 3, cat({startCode, sps, startCode, pps, startCode, sliceA})},
        {4, 4, cat({startCode, otherVps, startCode, sliceB})},
    };
    // The expected streams drop empty units and put the SEI after the parameter sets and the
    // suffix SEI after the slices. Item 4 uses item 2's HEVC configuration although the AVC one
    // comes first, and lhvC contributes no VPS.
    for (const auto& c : cases) {
        ImageFileReaderInterface::DataVector data;
        reader.decodableItemData(context, c.item, c.configuration, data);
        EXPECT_EQ(data, c.expected) << c.item << " with " << c.configuration;
    }
}

// Files made elsewhere: a phone's photo and a public conformance suite.
const std::string testData = ZKV_TESTDATA_DIR;

struct DecodedPicture {
    int width = 0;
    int height = 0;
};

// Decodes one Annex-B stream with FFmpeg's HEVC decoder as one packet; gives every picture that comes out.
std::vector<DecodedPicture> decodeWithFfmpeg(const ImageFileReaderInterface::DataVector& stream) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_HEVC);
    EXPECT_NE(codec, nullptr);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    EXPECT_EQ(avcodec_open2(decoder, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // av_new_packet allocates the payload with FFmpeg's padding; the stream is then copied in.
    av_new_packet(packet, static_cast<int>(stream.size()));
    std::copy(stream.begin(), stream.end(), packet->data);
    std::vector<DecodedPicture> pictures;
    EXPECT_EQ(avcodec_send_packet(decoder, packet), 0);
    avcodec_send_packet(decoder, nullptr);
    while (avcodec_receive_frame(decoder, frame) == 0) {
        pictures.push_back({frame->width, frame->height});
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    return pictures;
}

// Opens the phone photo once per test and lists its grids. The test is skipped when the file is
// absent, and a photo without grids fails in SetUp.
class PhonePhoto : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = testData + "/real/phone-landscape.HEIC";
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << path << " is absent";
        }
        reader.initialize(path);
        reader.itemsOfType(context, "grid", grids);
        ASSERT_FALSE(grids.empty());
    }

    // The first grid in the list, which the tests below treat as the main picture.
    std::uint32_t grid() const { return grids.front(); }

    HevcImageFileReader reader;
    IdVector grids;
};

// 8 columns × 6 rows give 48 tiles and a 4032 × 3024 output, and each tile must be an hvc1 item.
TEST_F(PhonePhoto, HasOneGridOf48TilesIn8ColumnsAnd6Rows) {
    EXPECT_EQ(reader.fileProperties().primaryItemId, grid());
    const GridLayout layout = reader.gridOf(context, grid());
    EXPECT_EQ(layout.columns_minus_one + 1, 8);
    EXPECT_EQ(layout.rows_minus_one + 1, 6);
    EXPECT_EQ(layout.output_width, 4032u);
    EXPECT_EQ(layout.output_height, 3024u);
    EXPECT_EQ(layout.tileItemIds.size(), 48u);
    IdVector hvc1;
    reader.itemsOfType(context, "hvc1", hvc1);
    for (const auto tile : layout.tileItemIds) {
        EXPECT_NE(std::find(hvc1.begin(), hvc1.end(), tile), hvc1.end()) << tile;
    }
}

// 60 master items are the 48 main tiles plus the 12 tiles of the auxiliary grid. Sorted with no
// equal neighbours means ascending without duplicates, and the sorted tile lists must match
// exactly.
TEST_F(PhonePhoto, MasterItemsAreBothGridsTilesAscending) {
    IdVector master;
    reader.itemsOfType(context, "master", master);
    ASSERT_EQ(master.size(), 60u);
    EXPECT_TRUE(std::is_sorted(master.begin(), master.end()));
    EXPECT_EQ(std::adjacent_find(master.begin(), master.end()), master.end());

    IdVector auxiliary;
    reader.referencesTo(context, grid(), "auxl", auxiliary);
    ASSERT_EQ(auxiliary.size(), 1u);
    IdVector expected = reader.gridOf(context, grid()).tileItemIds;
    const IdVector auxiliaryTiles = reader.gridOf(context, auxiliary.front()).tileItemIds;
    EXPECT_EQ(auxiliaryTiles.size(), 12u);
    expected.insert(expected.end(), auxiliaryTiles.begin(), auxiliaryTiles.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(master, expected);
}

// The thumbnail must not be a master item. The Exif items found by type must equal those linked by
// cdsc, and their payload must contain the text Exif.
TEST_F(PhonePhoto, LinksThumbnailAndExifToTheGrid) {
    IdVector thumbnails;
    reader.referencesTo(context, grid(), "thmb", thumbnails);
    ASSERT_EQ(thumbnails.size(), 1u);
    IdVector master;
    reader.itemsOfType(context, "master", master);
    EXPECT_EQ(std::find(master.begin(), master.end(), thumbnails.front()), master.end());

    IdVector exifItems;
    reader.referencesTo(context, grid(), "cdsc", exifItems);
    ASSERT_EQ(exifItems.size(), 1u);
    IdVector typed;
    reader.itemsOfType(context, "Exif", typed);
    EXPECT_EQ(typed, exifItems);
    ImageFileReaderInterface::DataVector payload;
    reader.itemPayload(context, exifItems.front(), payload);
    const std::string bytes(payload.begin(), payload.end());
    EXPECT_NE(bytes.find("Exif"), std::string::npos);
}

// The stream must start with a start code; (stream[4] >> 1) & 0x3F takes the 6-bit NAL unit type
// from the first header byte, and FFmpeg must then decode one 512 × 512 picture.
TEST_F(PhonePhoto, FirstTileDecodesToOne512By512Picture) {
    const IdVector tiles = reader.gridOf(context, grid()).tileItemIds;
    ImageFileReaderInterface::DataVector stream;
    reader.decodableItemData(context, tiles.front(), tiles.front(), stream);
    ASSERT_GT(stream.size(), 5u);
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 4), startCode);
    EXPECT_EQ((stream[4] >> 1) & 0x3F, 32) << "a VPS first";
    const auto pictures = decodeWithFfmpeg(stream);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.front().width, 512);
    EXPECT_EQ(pictures.front().height, 512);
}

// The thumbnail is decoded with its own hvcC and must give one 320 × 240 picture.
TEST_F(PhonePhoto, ThumbnailDecodesWithItsOwnConfiguration) {
    IdVector thumbnails;
    reader.referencesTo(context, grid(), "thmb", thumbnails);
    ASSERT_EQ(thumbnails.size(), 1u);
    ImageFileReaderInterface::DataVector stream;
    reader.decodableItemData(context, thumbnails.front(), thumbnails.front(), stream);
    const auto pictures = decodeWithFfmpeg(stream);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.front().width, 320);
    EXPECT_EQ(pictures.front().height, 240);
}

// Runs every query on every item, keeping only the reader's own exception.
void queryEverything(const HevcImageFileReader& reader) {
    IdVector items;
    // master overlaps hvc1, so some items are queried more than once.
    for (const std::string type : {"master", "grid", "hvc1", "avc1", "Exif", "mime", "iden"}) {
        IdVector more;
        reader.itemsOfType(context, type, more);
        items.insert(items.end(), more.begin(), more.end());
    }
    for (const auto item : items) {
        for (const std::string type : {"thmb", "cdsc", "auxl", "dimg"}) {
            IdVector from;
            // referencesTo runs outside failureOf, so it must answer for every listed item without
            // throwing.
            reader.referencesTo(context, item, type, from);
        }
        ImageFileReaderInterface::DataVector data;
        failureOf([&] { reader.itemPayload(context, item, data); });
        failureOf([&] { reader.gridOf(context, item); });
        failureOf([&] { reader.decodableItemData(context, item, item, data); });
    }
}

// Files the reader cannot open must fail with its own exception, since any other exception escapes
// failureOf; files that do open must survive queryEverything.
TEST(ConformanceFiles, OpenOrFailWithTheReadersException) {
    const std::filesystem::path folder = testData + "/conformance";
    if (!std::filesystem::exists(folder)) {
        GTEST_SKIP() << folder << " is absent";
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        HevcImageFileReader reader;
        if (!failureOf([&] { reader.initialize(entry.path().string()); })) {
            queryEverything(reader);
        }
    }
}

// Expected counts per file: grids, master items, hvc1 items that are not master, and Exif items.
struct ConformanceCase {
    std::string file;
    std::size_t grids;
    std::size_t master;
    std::size_t thumbnails;
    std::size_t exif;
};

TEST(ConformanceFiles, GiveTheStructureTheSuiteDescribes) {
    // C007 and C022 each hold one grid of four tiles; C005 has one thumbnail and C034 one Exif
    // item.
    const ConformanceCase cases[] = {
        {"C001.heic", 0, 1, 0, 0}, {"C005.heic", 0, 1, 1, 0}, {"C007.heic", 1, 4, 0, 0},
        {"C022.heic", 1, 4, 0, 0}, {"C034.heic", 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        const std::string path = testData + "/conformance/" + c.file;
        // GTEST_SKIP returns from the test body, so the first absent file skips the cases after it
        // as well.
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << path << " is absent";
        }
        SCOPED_TRACE(c.file);
        HevcImageFileReader reader;
        reader.initialize(path);
        IdVector grids, master, hvc1, exifItems;
        reader.itemsOfType(context, "grid", grids);
        reader.itemsOfType(context, "master", master);
        reader.itemsOfType(context, "hvc1", hvc1);
        reader.itemsOfType(context, "Exif", exifItems);
        EXPECT_EQ(grids.size(), c.grids);
        EXPECT_EQ(master.size(), c.master);
        // hvc1 items minus master items gives the thumbnails, because every master item in these
        // files is hvc1.
        EXPECT_EQ(hvc1.size() - master.size(), c.thumbnails);
        EXPECT_EQ(exifItems.size(), c.exif);
        ImageFileReaderInterface::DataVector stream;
        // The first master item must decode to exactly one picture.
        reader.decodableItemData(context, master.front(), master.front(), stream);
        EXPECT_EQ(decodeWithFfmpeg(stream).size(), 1u);
    }
}

// Both grids are 2 × 2, and the tile list must equal the master list, so the tiles come in
// ascending order.
TEST(ConformanceFiles, GridsGiveTheirTilesAndOutputSize) {
    const struct {
        std::string file;
        std::uint32_t width, height;
    } cases[] = {{"C007.heic", 2560, 1440}, {"C022.heic", 1440, 960}};
    for (const auto& c : cases) {
        const std::string path = testData + "/conformance/" + c.file;
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << path << " is absent";
        }
        SCOPED_TRACE(c.file);
        HevcImageFileReader reader;
        reader.initialize(path);
        IdVector grids, master;
        reader.itemsOfType(context, "grid", grids);
        reader.itemsOfType(context, "master", master);
        ASSERT_EQ(grids.size(), 1u);
        const GridLayout layout = reader.gridOf(context, grids.front());
        EXPECT_EQ(layout.rows_minus_one, 1);
        EXPECT_EQ(layout.columns_minus_one, 1);
        EXPECT_EQ(layout.output_width, c.width);
        EXPECT_EQ(layout.output_height, c.height);
        EXPECT_EQ(layout.tileItemIds, master);
    }
}

// Files from the project's HEIC writer, read back with the structure they were written with.
struct WrittenFile {
    std::string name;
    zkv::fixtures::HeicSpec spec;
};

void PrintTo(const WrittenFile& c, std::ostream* out) {
    *out << c.name;
}

// An extra item with its reference type; a nonzero gridRows gives it a grid of its own, which
// expectedMaster counts by its tiles.
zkv::fixtures::ExtraItem extraItem(zkv::fixtures::ExtraReference reference, std::uint32_t gridRows = 0,
                                   std::uint32_t gridColumns = 0) {
    zkv::fixtures::ExtraItem item;
    item.reference = reference;
    item.gridRows = gridRows;
    item.gridColumns = gridColumns;
    return item;
}

// Each case starts from a default HeicSpec and changes only what its name says.
std::vector<WrittenFile> writtenFiles() {
    using namespace zkv::fixtures;
    std::vector<WrittenFile> cases;
    const auto add = [&](std::string name, const std::function<void(HeicSpec&)>& change) {
        HeicSpec spec;
        change(spec);
        cases.push_back({std::move(name), std::move(spec)});
    };
    add("grid 2x2", [](HeicSpec&) {});
    add("grid 3 columns 2 rows cut by the output", [](HeicSpec& s) {
        s.columns = 3;
        s.outputWidth = 150;
        s.outputHeight = 100;
    });
    add("grid 1x1 with thumbnail and Exif", [](HeicSpec& s) {
        s.rows = s.columns = 1;
        s.thumbnail = Size{32, 24};
        s.exif = exifItemPayload(exifBlock(6, false));
    });
    add("extra items with thmb, auxl and none", [](HeicSpec& s) {
        s.extraItems = {extraItem(ExtraReference::thmb), extraItem(ExtraReference::auxl),
                        extraItem(ExtraReference::none)};
    });
    add("auxiliary grid of its own",
        [](HeicSpec& s) { s.extraItems = {extraItem(ExtraReference::auxl, 1, 2)}; });
    add("no grid, with thumbnail", [](HeicSpec& s) {
        s.grid = false;
        s.thumbnail = Size{16, 16};
    });
    add("32-bit item ids", [](HeicSpec& s) {
        s.firstItemId = 70000;
        s.iloc.version = 2;
        s.exif = exifItemPayload(exifBlock(3, true), 4);
    });
    add("iloc v2 with 8-byte fields and three extents per item", [](HeicSpec& s) {
        s.iloc = {2, 8, 8, 8, 3};
        s.thumbnail = Size{32, 32};
    });
    add("grid in mdat with 32-bit fields", [](HeicSpec& s) {
        s.gridStorage = GridStorage::mdat;
        s.gridLargeFields = true;
        s.iloc.baseOffsetSize = 0;
    });
    return cases;
}

// Starts from the grid's tiles, or the primary item when there is no grid. Extra items with their
// own grid add their tiles and unreferenced extras add themselves; thmb and auxl extras add
// nothing. The result is sorted ascending, as the reader lists it.
IdVector expectedMaster(const zkv::fixtures::HeicSpec& spec, const zkv::fixtures::HeicItemIds& ids) {
    IdVector master = spec.grid ? ids.tiles : IdVector{ids.primary};
    for (std::size_t k = 0; k < spec.extraItems.size(); ++k) {
        if (spec.extraItems[k].gridRows > 0) {
            master.insert(master.end(), ids.extraItemTiles[k].begin(), ids.extraItemTiles[k].end());
        } else if (spec.extraItems[k].reference == zkv::fixtures::ExtraReference::none) {
            master.push_back(ids.extraItems[k]);
        }
    }
    std::sort(master.begin(), master.end());
    return master;
}

// The thumbnail and every extra item linked by "thmb", ascending.
IdVector expectedThumbnails(const zkv::fixtures::HeicSpec& spec, const zkv::fixtures::HeicItemIds& ids) {
    // A thumbnail id of 0 means the spec has no thumbnail.
    IdVector thumbnails = ids.thumbnail != 0 ? IdVector{ids.thumbnail} : IdVector{};
    for (std::size_t k = 0; k < spec.extraItems.size(); ++k) {
        if (spec.extraItems[k].reference == zkv::fixtures::ExtraReference::thmb) {
            thumbnails.push_back(ids.extraItems[k]);
        }
    }
    std::sort(thumbnails.begin(), thumbnails.end());
    return thumbnails;
}

class WrittenFiles : public ::testing::TestWithParam<WrittenFile> {};

// Reads a written file back and compares each answer with the ids itemIdsOf derives from the same
// spec.
TEST_P(WrittenFiles, ReadBackAsWritten) {
    const auto& spec = GetParam().spec;
    const auto ids = zkv::fixtures::itemIdsOf(spec);
    HevcImageFileReader reader;
    reader.initialize(zkv::fixtures::writeHeicFile(spec, testName(GetParam().name) + ".heic"));
    EXPECT_EQ(reader.fileProperties().primaryItemId, ids.primary);

    IdVector found;
    reader.itemsOfType(context, "master", found);
    EXPECT_EQ(found, expectedMaster(spec, ids));
    reader.referencesTo(context, ids.primary, "thmb", found);
    // Sorted, since the reader answers in iref order while expectedThumbnails is ascending.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expectedThumbnails(spec, ids));
    reader.referencesTo(context, ids.primary, "cdsc", found);
    EXPECT_EQ(found, ids.exif != 0 ? IdVector{ids.exif} : IdVector{});
    if (spec.exif) {
        ImageFileReaderInterface::DataVector payload;
        reader.itemPayload(context, ids.exif, payload);
        EXPECT_EQ(payload, *spec.exif);
    }

    reader.itemsOfType(context, "grid", found);
    if (spec.grid) {
        ASSERT_FALSE(found.empty());
        // The primary item must be the first grid listed.
        EXPECT_EQ(found.front(), ids.primary);
        const GridLayout layout = reader.gridOf(context, ids.primary);
        EXPECT_EQ(layout.rows_minus_one + 1u, spec.rows);
        EXPECT_EQ(layout.columns_minus_one + 1u, spec.columns);
        EXPECT_EQ(layout.output_width, zkv::fixtures::outputSizeOf(spec).width);
        EXPECT_EQ(layout.output_height, zkv::fixtures::outputSizeOf(spec).height);
        EXPECT_EQ(layout.tileItemIds, ids.tiles);
    } else {
        EXPECT_TRUE(found.empty());
    }

    const std::uint32_t firstPicture = spec.grid ? ids.tiles.front() : ids.primary;
    ImageFileReaderInterface::DataVector stream;
    reader.decodableItemData(context, firstPicture, firstPicture, stream);
    // The first picture's stream must equal the fixture's own Annex B form of its encoded picture,
    // byte for byte.
    EXPECT_EQ(stream,
              zkv::fixtures::annexB(zkv::fixtures::encodePicture(zkv::fixtures::tilePictureOf(spec, 0))));
    if (ids.thumbnail != 0) {
        reader.decodableItemData(context, ids.thumbnail, ids.thumbnail, stream);
        // The thumbnail is checked by decoding it and comparing its width with the spec's.
        const auto pictures = decodeWithFfmpeg(stream);
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures.front().width, static_cast<int>(spec.thumbnail->width));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WrittenFiles, ::testing::ValuesIn(writtenFiles()),
                         [](const auto& info) { return testName(info.param.name); });

// Damage the writer can make: each must end in the reader's exception at initialize or at the
// query that meets it, never in a wrong answer.
TEST(WrittenFiles, DamageEndsInTheReadersException) {
    using namespace zkv::fixtures;
    // The size of the default file, from which the two cut points are taken.
    const auto fileSize = writeHeic(HeicSpec{}).size();
    const struct {
        std::string name;
        std::function<void(Damage&)> damage;
    } cases[] = {
        {"cut in half",
         [&](Damage& d) {
             d.cutAt = fileSize / 2;
         }},
        {"cut by one byte",
         [&](Damage& d) {
             d.cutAt = fileSize - 1;
         }},
        {"iinf larger than meta",
         [](Damage& d) {
             d.boxSize = BoxSizeDamage{"iinf", 0xFFFFFF};
         }},
        {"iloc smaller than its header",
         [](Damage& d) {
             d.boxSize = BoxSizeDamage{"iloc", 4};
         }},
        {"tile extent past the file",
         [](Damage& d) {
             d.extentLengthDelta = 1 << 20;
         }},
        {"tile extent starting past the file",
         [](Damage& d) {
             d.extentOffsetDelta = 1 << 20;
         }},
        {"Exif extent past the file",
         [](Damage& d) {
             d.extentItem = ItemRole::exif;
             d.extentLengthDelta = 1 << 20;
         }},
        {"grid extent past its idat",
         [](Damage& d) {
             d.extentItem = ItemRole::grid;
             d.extentLengthDelta = 64;
         }},
        {"tiles without hvcC",
         [](Damage& d) {
             d.tilesWithoutHvcC = true;
         }},
    };
    // Each case adds an Exif item, applies one damage and computes ids from the damaged spec.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeicSpec spec;
        spec.exif = exifItemPayload(exifBlock(1, true));
        c.damage(spec.damage);
        const auto ids = itemIdsOf(spec);
        HevcImageFileReader reader;
        // Initialize and all the queries run inside one failureOf, so the first step that meets
        // the damage ends the case, and some step must throw.
        const auto error = failureOf([&] {
            reader.initialize(writeHeicFile(spec, "damaged.heic"));
            ImageFileReaderInterface::DataVector data;
            reader.gridOf(context, ids.primary);
            reader.itemPayload(context, ids.exif, data);
            for (const auto tile : ids.tiles) {
                reader.decodableItemData(context, tile, ids.tiles.front(), data);
            }
        });
        ASSERT_TRUE(error.has_value());
        // Whichever step throws, the status must be MalformedFile.
        EXPECT_EQ(error->status(), Status::MalformedFile) << error->what();
    }
}

} // namespace
