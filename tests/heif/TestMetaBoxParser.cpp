// The root meta box: every version and layout of its boxes, and every damage to them that must
// fail initialize with a text naming the box.
#include "tests/heif/ReaderTestSupport.h"

namespace {

using namespace zkv::heif::test;

// Each parameter describes one way of writing the same sample file.
class ReaderVariants : public ::testing::TestWithParam<Variant> {};

// Whatever box versions and field widths a variant uses, every query below must give the same
// answers, because the sample's structure does not change.
TEST_P(ReaderVariants, GivesTheStructureItWasWrittenWith) {
    const Sample s = sample(GetParam());
    HevcImageFileReader reader;
    reader.initialize(writeFile(s.file, GetParam().name));
    EXPECT_EQ(reader.fileProperties().rootLevelMetaBoxProperties.contextId, context);
    EXPECT_EQ(reader.fileProperties().primaryItemId, s.grid);

    IdVector ids;
    reader.itemsOfType(context, "grid", ids);
    EXPECT_EQ(ids, IdVector{s.grid});
    reader.itemsOfType(context, "master", ids);
    // The master items are the two tiles and the AVC item. The thumbnail and auxiliary items are
    // left out, even though they appear among the hvc1 items on the next query.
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
    reader.itemPayload(context, s.tileB, data);
    // A tile's payload is returned as stored, with each unit preceded by its length.
    EXPECT_EQ(data, lengthPrefixed({sliceB}));

    const GridLayout grid = reader.gridOf(context, s.grid);
    // Zero rows-minus-one and one columns-minus-one mean a single row of two tiles, making up the
    // 200 × 100 output.
    EXPECT_EQ(grid.rows_minus_one, 0);
    EXPECT_EQ(grid.columns_minus_one, 1);
    EXPECT_EQ(grid.output_width, 200u);
    EXPECT_EQ(grid.output_height, 100u);
    EXPECT_EQ(grid.tileItemIds, (IdVector{s.tileA, s.tileB}));

    // The decodable form puts a start code before every unit: the parameter sets come first, then
    // the slice, replacing the length prefixes seen in itemPayload. HEVC adds a VPS, while AVC has
    // only an SPS and a PPS.
    reader.decodableItemData(context, s.tileB, s.tileA, data);
    EXPECT_EQ(data, cat({startCode, vps, startCode, sps, startCode, pps, startCode, sliceB}));
    reader.decodableItemData(context, s.avc, s.avc, data);
    EXPECT_EQ(data, cat({startCode, avcSps, startCode, avcPps, startCode, sliceB}));
}

// Each variant changes one layout choice. The 32-bit-ids variant starts at id 70000, which is
// above 65535, so each box must use the version whose id fields are 32 bits wide. The
// ipma-wide-indices variant adds 200 filler properties, pushing property indices past 127, which
// needs the wider entries that flag 1 selects.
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
    CaseName{});

// Entries of versions 0 and 1 name no item type: their items are no pictures, but they have data.
TEST(HevcImageFileReader, ReadsItemInfoEntriesOfVersions0And1AsItemsWithoutAType) {
    // Entries of versions 0 and 1 carry a 16-bit id followed directly by strings, with no
    // item-type field.
    const auto olderEntry = [](std::uint8_t version, std::uint16_t id) {
        return fullBox(
            "infe", version, 0,
            cat({be(id, 2), be(0, 2), text("XMP"), be(0, 1), text("application/rdf+xml"), be(0, 1)}));
    };
    // Items 2 and 3 are older entries with data; item 1 is an hvc1 item and has no location.
    const Bytes file = heifFile(
        exif, cat({iinf({olderEntry(0, 2), infe(1, "hvc1"), olderEntry(1, 3)}),
                   iloc({{2, 0, 0, {{mediaDataOffset, exif.size()}}}, {3, 0, 0, {{mediaDataOffset, 4}}}})}));
    HevcImageFileReader reader;
    reader.initialize(writeFile(file, "older-entries"));
    IdVector ids;
    reader.itemsOfType(context, "master", ids);
    // Only the item with a picture type counts as master; the untyped items do not.
    EXPECT_EQ(ids, IdVector{1});
    // Querying the empty type returns the untyped items, in the order of their entries.
    reader.itemsOfType(context, "", ids);
    EXPECT_EQ(ids, (IdVector{2, 3}));
    ImageFileReaderInterface::DataVector data;
    reader.itemPayload(context, 2, data);
    EXPECT_EQ(data, exif);
    // The file has no reference box, so item 3 has no references.
    reader.referencesTo(context, 3, "cdsc", ids);
    EXPECT_TRUE(ids.empty());
}

// A minimal valid iinf with one item, used where a case needs some content.
const Bytes oneTile = iinf({infe(1, "hvc1")});

std::vector<DamagedFile> damagedFiles() {
    // Every case must fail initialize with the given text. Counts of 4294967295 or 65535 are
    // compared with the bytes left in the box, so they fail even with nothing after them. Index 2
    // is past an ipco that holds one property. In the wide ipma case the value 0x8000 | 300 is
    // reported as index 300, so the top bit is not part of the index. The case with several
    // extents uses a layout that has no offset or length fields.
    return {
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
    };
}

// The shared helper builds each damaged file and compares the failure with the case's expected
// text.
TEST_P(DamagedFiles, FailInitializeNamingTheProblem) {
    expectInitializeFailsNamingTheProblem(GetParam());
}

// Each case's name becomes part of its test name.
INSTANTIATE_TEST_SUITE_P(Structure, DamagedFiles, ::testing::ValuesIn(damagedFiles()), CaseName{});

} // namespace
