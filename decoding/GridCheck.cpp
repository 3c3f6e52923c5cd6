/*
 * Checks a grid photo's tiles before and after decoding, and sizes its peak memory. checkGridTiles
 * compares the coded item ids with the grid's own tile list before any decode starts.
 * checkGridCoverage then sums the decoded tiles' widths and heights row by row against the output
 * size. gridWorkingBytes works from the output size alone.
 */
#include "decoding/GridCheck.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace zkv {

namespace {

std::string sizeText(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

} // namespace

void checkGridTiles(const GridLayout& grid, const std::vector<std::uint32_t>& codedTiles) {
    const std::uint64_t columns = std::uint64_t{grid.columns_minus_one} + 1;
    const std::uint64_t rows = std::uint64_t{grid.rows_minus_one} + 1;
    // Example: columns_minus_one 7 and rows_minus_one 5 give 8 x 6 = 48 tiles; the grid must list
    // exactly 48 ids, and each of the first 48 coded ids must be among them.
    const std::uint64_t expected = columns * rows;
    const auto isGridTile = [&](std::uint32_t id) {
        return std::ranges::find(grid.tileItemIds, id) != grid.tileItemIds.end();
    };
    const bool whole = grid.tileItemIds.size() == expected && codedTiles.size() >= expected &&
                       std::all_of(codedTiles.begin(),
                                   codedTiles.begin() + static_cast<std::ptrdiff_t>(expected), isGridTile);
    if (!whole) {
        const auto coded = std::ranges::count_if(grid.tileItemIds, [&](std::uint32_t id) {
            return std::ranges::find(codedTiles, id) != codedTiles.end();
        });
        throw std::runtime_error("grid: " + sizeText(columns, rows) + " tiles expected, " +
                                 std::to_string(grid.tileItemIds.size()) + " referenced and " +
                                 std::to_string(coded) + " of them coded");
    }
}

void checkGridCoverage(const GridLayout& grid, const std::vector<RgbData>& tiles) {
    const std::size_t columns = std::size_t{grid.columns_minus_one} + 1;
    // Coded items past the grid's tiles are drawn below it, outside the output.
    const std::size_t count = std::min(tiles.size(), columns * (std::size_t{grid.rows_minus_one} + 1));
    // The narrowest row and the rows' heights, each row as high as its last tile (as composed).
    std::uint64_t coveredWidth = count == 0 ? 0 : UINT64_MAX;
    std::uint64_t coveredHeight = 0;
    // Row r takes tiles r*columns up to end. With 2 columns and 3 tiles 512 wide, row 0 is 1024
    // wide and row 1 only 512, so coveredWidth is 512. With no tiles, coveredWidth is 0, which
    // fails against any nonzero output width.
    for (std::size_t row = 0; row * columns < count; ++row) {
        const std::size_t end = std::min(count, (row + 1) * columns);
        std::uint64_t rowWidth = 0;
        for (std::size_t i = row * columns; i < end; ++i) {
            // A negative width, or a negative height below, counts as 0.
            rowWidth += static_cast<std::uint64_t>(std::max(tiles[i].width, 0));
        }
        coveredWidth = std::min(coveredWidth, rowWidth);
        coveredHeight += static_cast<std::uint64_t>(std::max(tiles[end - 1].height, 0));
    }
    if (coveredWidth < grid.output_width || coveredHeight < grid.output_height) {
        throw std::runtime_error("grid: the tiles cover " + sizeText(coveredWidth, coveredHeight) +
                                 " pixels, not the output's " +
                                 sizeText(grid.output_width, grid.output_height));
    }
}

std::uint64_t gridWorkingBytes(const GridLayout& grid) {
    const std::uint64_t pixels = std::uint64_t{grid.output_width} * grid.output_height;
    // Example: a 4032 x 3024 output is 12 192 768 pixels, so the estimate is 134 120 448 bytes.
    return pixels * (4 + 3 + 4);
}

} // namespace zkv
