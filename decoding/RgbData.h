// One decoded picture: packed 8-bit RGB, rows from the top, 3 × width bytes a row, no padding.
#pragma once

#include <cstdint>

struct RgbData {
    // From malloc; whoever holds the RgbData frees it with free.
    std::uint8_t* data = nullptr;
    // 3 × width × height.
    std::uint64_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};
