// An item's data from where iloc puts it: extents in the file or in idat, each checked against its
// source, lengths of zero that run to the end, and data references that name this file or another.
#include "tests/heif/ReaderTestSupport.h"

namespace {

using namespace zkv::heif::test;

// The layout gives 8-byte offsets and no length field at all, so the one extent has an offset and
// nothing to say how long it is.
TEST(HevcImageFileReader, AnExtentWithoutALengthFieldRunsToTheEndOfTheFile) {
    // The offset field has a fixed width, so the meta box is the same size whatever offset it
    // holds. That is why measuring metaFor(0) gives the right position for the payload.
    const auto metaFor = [](std::uint64_t offset) {
        return fullBox("meta", 0, 0,
                       cat({hdlr(), pitm(1), iinf({infe(1, "Exif", 2)}, 0),
                            iloc({{1, 0, 0, {{offset, 0}}}}, ilocLayout(1, 8, 0, 0, 0))}));
    };
    // The payload follows the meta box and the media data box's 8-byte header.
    const std::uint64_t payloadAt = cat({ftyp(), metaFor(0)}).size() + 8;
    // The media data box comes last, so reading from payloadAt to the end of the file yields
    // exactly the Exif bytes.
    const Bytes file = cat({ftyp(), metaFor(payloadAt), box("mdat", exif)});
    HevcImageFileReader reader;
    reader.initialize(writeFile(file, "length-size-0"));
    ImageFileReaderInterface::DataVector data;
    reader.itemPayload(context, 1, data);
    EXPECT_EQ(data, exif);
}

// Every file here parses, but item 1's data cannot be read. The media data is 10 zero bytes, so
// even small extents fall outside it.
std::vector<DamagedItem> damagedItems() {
    const Bytes media(10, 0);
    // In the wrapping case, a base of 0xFFFFFFFFFFFFFFFF plus an offset of 2 wraps to 1 in 64-bit
    // arithmetic, which would land inside the file; the expected failure requires the sum to be
    // checked for overflow. In the case of two zero-length extents, each runs to the end of the
    // file, so together they come to twice the file size.
    return {
        {"extent past end of file", tileFile(media, itemOneAt(0, 1000)), Status::MalformedFile,
         "iloc: extent past the end of the file"},
        {"extent starting past end of file", tileFile(media, itemOneAt(0xFFFFFF00, 1)), Status::MalformedFile,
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
    };
}

TEST_P(DamagedItems, FailTheItemsQueriesOnly) {
    expectOnlyTheItemsQueriesFail(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Data, DamagedItems, ::testing::ValuesIn(damagedItems()), CaseName{});

// A data reference may say "this file": its items read like those of index 0.
TEST(HevcImageFileReader, ReadsItemsWhoseDataReferenceNamesThisFile) {
    // Under the ISO base media format, flag 1 on a url entry means the data is in this same file,
    // so the entry carries no location string.
    const Bytes thisFile = fullBox("url ", 0, 1, {});
    // With flags 0 and a location string, this entry points to data somewhere else.
    const Bytes elsewhere = fullBox("url ", 0, 0, cat({text("file:///other.heic"), be(0, 1)}));
    // The dref holds two entries: entry 1 points elsewhere and entry 2 is this file.
    const Bytes dinf = box("dinf", fullBox("dref", 0, 0, cat({be(2, 4), elsewhere, thisFile})));
    const struct {
        std::uint16_t dataReference;
        bool reads;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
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

// Here the extent's length field is present but holds zero. Starting at offset 0, it covers the
// whole file, so the data read back equals the file itself.
TEST(HevcImageFileReader, ReadsAnExtentOfLengthZeroToTheEndOfTheFile) {
    const Bytes file = tileFile(Bytes(10, 7), {{1, 0, 0, {{0, 0}}}});
    HevcImageFileReader reader;
    reader.initialize(writeFile(file, "extent-to-end"));
    ImageFileReaderInterface::DataVector data;
    reader.itemPayload(context, 1, data);
    EXPECT_EQ(data, file);
}

} // namespace
