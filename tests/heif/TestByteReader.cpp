// Boxes read inside their parent: each child's size checked against its header and its parent.
#include "tests/heif/ReaderTestSupport.h"

namespace {

using namespace zkv::heif::test;

// Each iinf sits in a meta with only hdlr beside it. The first is 12 bytes but claims 100. The
// second claims 4, less than its 8-byte header. In the third, a size field of 1 brings in a 64-bit
// size of 1000, past meta's end.
std::vector<DamagedFile> damagedFiles() {
    return {
        {"child larger than its parent", metaWith(cat({be(100, 4), text("iinf"), be(0, 4)})),
         "meta: box 'iinf' larger than its parent"},
        {"child smaller than its header", metaWith(cat({be(4, 4), text("iinf")})),
         "meta: box 'iinf' smaller than its header"},
        {"child with a 64-bit size larger than its parent",
         metaWith(cat({be(1, 4), text("iinf"), be(1000, 8)})), "meta: box 'iinf' larger than its parent"},
    };
}

TEST_P(DamagedFiles, FailInitializeNamingTheProblem) {
    expectInitializeFailsNamingTheProblem(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Structure, DamagedFiles, ::testing::ValuesIn(damagedFiles()), CaseName{});

// A size of 0 makes idat run to the end of meta, so it holds exactly the exif bytes; construction
// method 1 with extent {0, 0} then reads the whole idat.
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

} // namespace
