// The payload of a grid item: its rows, columns and output size, in 16- or 32-bit fields.
#include "tests/heif/ReaderTestSupport.h"

namespace {

using namespace zkv::heif::test;

// Two payloads at the edges of the field widths. 0xFFFF is the largest value 16 bits can hold,
// while 0x10000 and 0xFFFFFFFF need 32 bits, so the second case checks that the wide fields are
// read whole and not cut to 16 bits.
TEST(HevcImageFileReader, ReadsGridsWith16And32BitSizes) {
    const struct {
        Bytes payload;
        std::uint32_t width, height;
    } cases[] = {
        {gridPayload(3, 4, 0xFFFF, 1), 0xFFFF, 1},
        {gridPayload(256, 256, 0x10000, 0xFFFFFFFF), 0x10000, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        // The file holds only item 1, of type grid. Its one extent starts at the media data and is
        // exactly as long as the payload, so gridOf sees the payload and nothing else.
        const Bytes file = heifFile(
            c.payload,
            cat({iinf({infe(1, "grid")}), iloc({{1, 0, 0, {{mediaDataOffset, c.payload.size()}}}})}));
        HevcImageFileReader reader;
        reader.initialize(writeFile(file, "grid-sizes"));
        const GridLayout grid = reader.gridOf(context, 1);
        // Bytes 2 and 3 of the payload hold the counts as stored, each one less than the real
        // number of rows or columns.
        EXPECT_EQ(grid.rows_minus_one, c.payload[2]);
        EXPECT_EQ(grid.columns_minus_one, c.payload[3]);
        EXPECT_EQ(grid.output_width, c.width);
        EXPECT_EQ(grid.output_height, c.height);
        // The file has no reference box, so the grid has no tiles to list.
        EXPECT_TRUE(grid.tileItemIds.empty());
    }
}

// Each damaged payload must make gridOf fail with MalformedFile and exactly the given text.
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
        // If nothing was thrown, the expected text is printed so the failure shows which case it
        // was.
        ASSERT_TRUE(error.has_value()) << c.message;
        EXPECT_EQ(error->status(), Status::MalformedFile);
        EXPECT_EQ(std::string(error->what()), c.message);
    }
}

} // namespace
