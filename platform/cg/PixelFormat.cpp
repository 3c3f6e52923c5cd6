/*
 * Converts runs of pixels to premultiplied RGBA and composites them onto a canvas row; each run
 * picks its format once, so the per-pixel loop is a template instance with that format fixed.
 */
#include "platform/cg/PixelFormat.h"

#include <cstring>

namespace zkv::cg {

std::size_t bytesPerPixel(PixelFormat format) {
    return format == PixelFormat::RGB ? 3 : 4;
}

namespace {

template <PixelFormat format>
void readRun(const std::uint8_t* p, std::ptrdiff_t step, std::size_t count, std::uint8_t* out) {
    for (std::size_t i = 0; i < count; ++i, p += step, out += 4) {
        fetchPremultiplied(format, p, out);
    }
}

} // namespace

void readPremultipliedRun(PixelFormat format, const std::uint8_t* first, std::ptrdiff_t step,
                          std::size_t count, std::uint8_t* out) {
    switch (format) {
    case PixelFormat::RGB:
        readRun<PixelFormat::RGB>(first, step, count, out);
        return;
    case PixelFormat::RGBX:
        readRun<PixelFormat::RGBX>(first, step, count, out);
        return;
    case PixelFormat::RGBAPremultiplied:
        // Tightly packed pixels that are already premultiplied RGBA: one plain copy gives the same
        // bytes as the per-pixel loop.
        if (step == 4) {
            std::memcpy(out, first, count * 4);
            return;
        }
        readRun<PixelFormat::RGBAPremultiplied>(first, step, count, out);
        return;
    case PixelFormat::RGBA:
        readRun<PixelFormat::RGBA>(first, step, count, out);
        return;
    }
}

void compositeRun(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, Compositing compositing) {
    // Copy ignores what lies under the source, so the whole run is one move; memmove also allows
    // src and dst to overlap.
    if (compositing == Compositing::Copy) {
        std::memmove(dst, src, count * 4);
        return;
    }
    for (std::size_t i = 0; i < count; ++i, src += 4, dst += 4) {
        compositePixel(src, dst, compositing);
    }
}

} // namespace zkv::cg
