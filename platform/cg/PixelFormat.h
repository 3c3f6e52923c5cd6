// The pixel layouts that images come in, and the conversions every drawing path shares.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zkv::cg {

enum class PixelFormat {
    RGB,               // 3 bytes
    RGBX,              // 4 bytes, the fourth ignored: opaque
    RGBAPremultiplied, // 4 bytes, colours premultiplied by alpha
    RGBA,              // 4 bytes, colours not premultiplied
};

std::size_t bytesPerPixel(PixelFormat format);

// round(c × a / 255)
inline std::uint8_t premultiply(std::uint8_t c, std::uint8_t a) {
    const unsigned product = unsigned{c} * a + 128;
    return static_cast<std::uint8_t>((product + (product >> 8)) >> 8);
}

// round(c × 255 / a), at most 255; 0 where alpha is 0: the straight colour nearest to a premultiplied one
// (the identity where alpha is 255).
inline std::uint8_t unpremultiply(std::uint8_t c, std::uint8_t a) {
    if (a == 0) {
        return 0;
    }
    const unsigned value = (unsigned{c} * 255 + a / 2u) / a;
    return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

// One pixel of format at p as premultiplied RGBA.
inline void fetchPremultiplied(PixelFormat format, const std::uint8_t* p, std::uint8_t* out) {
    switch (format) {
    case PixelFormat::RGB:
    case PixelFormat::RGBX:
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = 255;
        return;
    case PixelFormat::RGBAPremultiplied:
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = p[3];
        return;
    case PixelFormat::RGBA:
        out[0] = premultiply(p[0], p[3]);
        out[1] = premultiply(p[1], p[3]);
        out[2] = premultiply(p[2], p[3]);
        out[3] = p[3];
        return;
    }
}

// count pixels as premultiplied RGBA into out, from first, each step bytes after the one before (negative
// steps walk backwards).
void readPremultipliedRun(PixelFormat format, const std::uint8_t* first, std::ptrdiff_t step,
                          std::size_t count, std::uint8_t* out);

enum class Compositing {
    Copy,       // the source replaces the canvas
    SourceOver, // the source over the canvas, by its alpha
    SourceAtop, // the source over the canvas where the canvas has alpha; the canvas's alpha kept
};

// One premultiplied RGBA pixel onto the canvas pixel dst.
inline void compositePixel(const std::uint8_t* src, std::uint8_t* dst, Compositing compositing) {
    const std::uint8_t alpha = src[3];
    if (compositing == Compositing::Copy || (compositing == Compositing::SourceOver && alpha == 255)) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = alpha;
        return;
    }
    const std::uint8_t keep = static_cast<std::uint8_t>(255 - alpha);
    if (compositing == Compositing::SourceAtop) {
        const std::uint8_t under = dst[3];
        for (int i = 0; i < 3; ++i) {
            dst[i] = static_cast<std::uint8_t>(premultiply(src[i], under) + premultiply(dst[i], keep));
        }
        return;
    }
    for (int i = 0; i < 4; ++i) {
        dst[i] = static_cast<std::uint8_t>(src[i] + premultiply(dst[i], keep));
    }
}

// count premultiplied RGBA pixels onto the canvas row dst.
void compositeRun(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, Compositing compositing);

} // namespace zkv::cg
