// Views of pixel memory that the drawing paths work on: a source in any format, a premultiplied RGBA canvas.
#pragma once

#include "platform/cg/CGGeometry.h"
#include "platform/cg/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zkv::cg {

// A rectangle of whole pixels, counted from the top left.
struct PixelRegion {
    std::size_t x = 0;
    std::size_t y = 0;
    std::size_t width = 0;
    std::size_t height = 0;

    bool operator==(const PixelRegion&) const = default;
};

struct SourcePixels {
    const std::uint8_t* bytes = nullptr;
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t bytesPerRow = 0;
    PixelFormat format = PixelFormat::RGB;

    const std::uint8_t* pixel(std::size_t x, std::size_t y) const {
        return bytes + y * bytesPerRow + x * bytesPerPixel(format);
    }
};

// Always 8-bit RGBA premultiplied.
struct CanvasPixels {
    std::uint8_t* bytes = nullptr;
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t bytesPerRow = 0;

    std::uint8_t* pixel(std::size_t x, std::size_t y) const { return bytes + y * bytesPerRow + x * 4; }
};

// The whole pixels of rect (top-left origin) made integral and cut to a width × height picture; none
// when nothing is left or rect is not finite.
std::optional<PixelRegion> cropRegion(CGRect rect, std::size_t width, std::size_t height);

// The part of source inside region, sharing its memory. region lies inside source.
SourcePixels crop(const SourcePixels& source, PixelRegion region);

} // namespace zkv::cg
