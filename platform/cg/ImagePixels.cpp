/*
 * Turns an image's stored rows into RGBA in premultiplied or straight form, checks opacity, and
 * wraps decoded byte vectors as images. readRGBARow is the one conversion path. straightRow and
 * copyRGBA build on it, and isOpaque reads the raw rows from CGImage::pixels().
 */
#include "platform/cg/ImagePixels.h"

#include "platform/cg/CGObjects.h"

#include <cassert>
#include <cstring>

namespace zkv::cg {

SourcePixels imagePixels(CGImageRef image) {
    assert(image != nullptr);
    return image->pixels();
}

void readRGBARow(CGImageRef image, std::size_t y, AlphaForm form, std::uint8_t* out) {
    assert(image != nullptr && y < image->height);
    const SourcePixels pixels = image->pixels();
    const std::uint8_t* row = pixels.pixel(0, y);
    const std::size_t width = pixels.width;
    // Straight RGBA is already in the requested form, so the row is copied as it is.
    if (form == AlphaForm::Straight && pixels.format == PixelFormat::RGBA) {
        std::memcpy(out, row, width * 4);
        return;
    }
    // Every other case goes through premultiplied RGBA, stepping through the source by its own
    // pixel size (3 for RGB); for straight output, the colours are then divided back by alpha.
    readPremultipliedRun(pixels.format, row, static_cast<std::ptrdiff_t>(bytesPerPixel(pixels.format)), width,
                         out);
    if (form == AlphaForm::Straight) {
        for (std::size_t x = 0; x < width; ++x, out += 4) {
            out[0] = unpremultiply(out[0], out[3]);
            out[1] = unpremultiply(out[1], out[3]);
            out[2] = unpremultiply(out[2], out[3]);
        }
    }
}

namespace {

// Assumes 4-byte pixels with alpha as the fourth byte; the callers pass only rows of 4-byte
// formats.
bool isOpaqueRow(const std::uint8_t* rgba, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x) {
        if (rgba[x * 4 + 3] != 255) {
            return false;
        }
    }
    return true;
}

} // namespace

const std::uint8_t* straightRow(CGImageRef image, std::size_t y, std::uint8_t* scratch) {
    assert(image != nullptr && y < image->height);
    const SourcePixels pixels = image->pixels();
    const std::uint8_t* row = pixels.pixel(0, y);
    // Where every pixel is opaque, premultiplied and straight colours are the same.
    if (pixels.format != PixelFormat::RGBAPremultiplied || image->knownOpaque ||
        isOpaqueRow(row, pixels.width)) {
        return row;
    }
    readRGBARow(image, y, AlphaForm::Straight, scratch);
    return scratch;
}

std::vector<std::uint8_t> copyRGBA(CGImageRef image, AlphaForm form) {
    if (image == nullptr) {
        return {};
    }
    const std::size_t rowBytes = image->width * 4;
    std::vector<std::uint8_t> rgba(rowBytes * image->height);
    for (std::size_t y = 0; y < image->height; ++y) {
        readRGBARow(image, y, form, rgba.data() + y * rowBytes);
    }
    return rgba;
}

bool isOpaque(CGImageRef image) {
    // RGB and RGBX have no alpha and read as 255, so they need no scan.
    if (image == nullptr || image->knownOpaque || image->format == PixelFormat::RGB ||
        image->format == PixelFormat::RGBX) {
        return true;
    }
    const SourcePixels pixels = image->pixels();
    for (std::size_t y = 0; y < pixels.height; ++y) {
        if (!isOpaqueRow(pixels.pixel(0, y), pixels.width)) {
            return false;
        }
    }
    return true;
}

CGImageRef createImage(std::vector<std::uint8_t> pixels, std::size_t width, std::size_t height,
                       CGImageAlphaInfo alpha) {
    const std::size_t pixelBytes = alpha == kCGImageAlphaNone ? 3 : 4;
    // Example: a 2 × 2 RGBA image needs exactly 16 bytes, and 15 or 17 gives null.
    if (!withinBounds(width, height) || pixels.size() != width * height * pixelBytes) {
        return nullptr;
    }
    CGDataProviderRef provider = dataProviderOwning(std::move(pixels));
    CGColorSpaceRef space = CGColorSpaceCreateDeviceRGB();
    CGImageRef image = CGImageCreate(width, height, 8, pixelBytes * 8, width * pixelBytes, space, alpha,
                                     provider, nullptr, false, kCGRenderingIntentDefault);
    // CGImageCreate retains the space and the provider itself, so these local references are
    // dropped whether or not it made an image.
    CGColorSpaceRelease(space);
    CGDataProviderRelease(provider);
    return image;
}

} // namespace zkv::cg
