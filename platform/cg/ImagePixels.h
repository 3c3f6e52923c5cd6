// Reading an image's pixels back (encoders, tests) and making images over decoded pixels.
//
//     std::vector<std::uint8_t> row(CGImageGetWidth(image) * 4);
//     zkv::cg::readRGBARow(image, 0, zkv::cg::AlphaForm::Straight, row.data());
#pragma once

#include "platform/cg/CGImage.h"
#include "platform/cg/PixelBuffers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zkv::cg {

enum class AlphaForm {
    Premultiplied, // as canvases hold them
    Straight,      // as files hold them
};

// The image's pixels where they lie, valid while the image lives.
SourcePixels imagePixels(CGImageRef image);
// Row y (0 at the top) as width × 4 bytes of RGBA. Images without alpha read as alpha 255.
void readRGBARow(CGImageRef image, std::size_t y, AlphaForm form, std::uint8_t* out);
// Row y with straight colours in the image's own layout (3 bytes a pixel for RGB; 4 otherwise, the fourth
// alpha or padding), for encoders: the image's own row where it holds them already, which is every row
// but the translucent ones of a premultiplied image; those are made straight in scratch (width × 4 bytes).
const std::uint8_t* straightRow(CGImageRef image, std::size_t y, std::uint8_t* scratch);
// Every row, top first, packed: width × height × 4 bytes; empty for null.
std::vector<std::uint8_t> copyRGBA(CGImageRef image, AlphaForm form);
// True when every pixel has alpha 255 (always for images without alpha).
bool isOpaque(CGImageRef image);

// An image over pixels of width × height in rows packed end to end, taking them over: 3 bytes a pixel with
// kCGImageAlphaNone, 4 with the other alpha layouts. One reference to the caller; null when the size, the
// layout or the byte count does not fit.
CGImageRef createImage(std::vector<std::uint8_t> pixels, std::size_t width, std::size_t height,
                       CGImageAlphaInfo alpha);

} // namespace zkv::cg
