// Decoder configuration records (hvcC, lhvC, avcC): parameter sets in decoding order, the NAL
// unit length size they set for the item's data, and records that are cut short or out of bounds.
#include "tests/heif/ReaderTestSupport.h"

namespace {

using namespace zkv::heif::test;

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
    const Bytes data2 = lengthPrefixed({sliceB}, 4);
    const Bytes data3 = lengthPrefixed({sliceA}, 1);
    const Bytes media = cat({data1, data2, data3});
    const std::uint64_t at2 = mediaDataOffset + data1.size();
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
    for (const auto& c : cases) {
        ImageFileReaderInterface::DataVector data;
        reader.decodableItemData(context, c.item, c.configuration, data);
        EXPECT_EQ(data, c.expected) << c.item << " with " << c.configuration;
    }
}

std::vector<DamagedFile> damagedFiles() {
    return {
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

TEST_P(DamagedFiles, FailInitializeNamingTheProblem) {
    expectInitializeFailsNamingTheProblem(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Structure, DamagedFiles, ::testing::ValuesIn(damagedFiles()), CaseName{});

} // namespace
