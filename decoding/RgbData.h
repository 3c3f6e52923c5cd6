// One decoded picture: packed 8-bit RGB, rows from the top, 3 × width bytes a row, no padding.
#pragma once

#include <cstdint>

struct RgbData {
    // From malloc, freed with free by whoever holds the RgbData; or, for the tiles of a full decode,
    // from the TileArena of that decode, freed with it.
    std::uint8_t* data = nullptr;
    // 3 × width × height.
    std::uint64_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
