// Small pictures for drawing tests: an NSImage over opaque RGB pixels.
#pragma once

#include "platform/cg/ImagePixels.h"
#include "platform/imageio/NSImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zkv::test {

// `rgb` holds width × height pixels of 3 bytes, rows from the top; shown at `size` points.
inline std::shared_ptr<NSImage> imageOfRGB(std::vector<std::uint8_t> rgb, std::size_t width,
                                           std::size_t height, NSSize size) {
    CGImageRef picture = zkv::cg::createImage(std::move(rgb), width, height, kCGImageAlphaNone);
    auto image = NSImage::initWithCGImageSize(picture, size);
    CGImageRelease(picture);
    return image;
}

} // namespace zkv::test
