// The top level of a HEIF file: ftyp first, one root meta box, every top-level box inside the file.
#include "tests/heif/ReaderTestSupport.h"

namespace {

using namespace zkv::heif::test;

// Drops the last drop bytes; drop must not exceed the file size.
Bytes cutShort(Bytes file, std::size_t drop) {
    file.resize(file.size() - drop);
    return file;
}

// Each case stops initialize at a different step. sample() ends with its meta box, so dropping 10
// bytes leaves meta claiming more than the file holds. The 64-bit mdat size of 1 << 40 runs past
// the file. A top-level size of 4 is smaller than the 8-byte header.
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
    };
}

TEST_P(DamagedFiles, FailInitializeNamingTheProblem) {
    expectInitializeFailsNamingTheProblem(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Structure, DamagedFiles, ::testing::ValuesIn(damagedFiles()), CaseName{});

// The extent {0, 0}, with no base, reads from byte 0 to the end of the file, so the payload is the
// whole file; the size-0 mdat must be accepted as running to the end.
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

} // namespace
