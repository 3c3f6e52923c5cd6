// The holder of one TIFF directory entry while the EXIF reader reads it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zkv {

struct IfdEntry {
    // TIFF field types the holder knows; 255 is "none yet".
    enum Format : std::uint16_t {
        byteFormat = 1,
        asciiFormat = 2,
        shortFormat = 3,
        longFormat = 4,
        rationalFormat = 5,
        undefinedFormat = 7,
        signedLongFormat = 9,
        signedRationalFormat = 10,
        noFormat = 255,
    };
    using Bytes = std::vector<std::uint8_t>;
    using Shorts = std::vector<std::uint16_t>;
    using Longs = std::vector<std::uint32_t>;
    // Numerator, denominator.
    using Rationals = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // One container chosen by the format: BYTE, ASCII, SHORT, LONG, RATIONAL; none for the others.
    using Value = std::variant<std::monostate, Bytes, std::string, Shorts, Longs, Rationals>;

    std::uint16_t tag = 255;
    std::uint16_t format = noFormat;
    // The 4-byte value-or-offset field as a number.
    std::uint32_t data = 0;
    // The value count.
    std::uint32_t length = 0;
    Value value;

    // Takes 1 to 5, 7, 9, 10 and 255, replacing the container with an empty one of the new
    // format; refuses every other format and keeps the one it had.
    bool setFormat(std::uint16_t newFormat);
};

} // namespace zkv
