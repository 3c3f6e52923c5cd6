// The layout of a "grid" derived image: its size, its tiles, and the output picture size.
#pragma once

#include <cstdint>
#include <vector>

struct GridLayout {
    std::uint8_t rows_minus_one = 0;
    std::uint8_t columns_minus_one = 0;
    std::uint32_t output_width = 0;
    std::uint32_t output_height = 0;
    // Tile items in raster order, as the grid's "dimg" references list them.
    std::vector<std::uint32_t> tileItemIds;
};
