// Core Graphics bitmap contexts: canvases of 8-bit RGBA premultiplied pixels, rows from the top in memory.
//
//     CGContextRef canvas = CGBitmapContextCreate(nullptr, w, h, 8, 0, space,
//     kCGImageAlphaPremultipliedLast); CGContextDrawImage(canvas, CGRectMake(0, 0, w, h), image); CGImageRef
//     picture = CGBitmapContextCreateImage(canvas); CGContextRelease(canvas);
#pragma once

#include "platform/cg/CGContext.h"

#include <cstddef>

namespace zkv::cg {
// The largest canvas or image: a side of 65535 pixels (the JPEG limit) and 2^28 pixels in all (1 GiB).
inline constexpr std::size_t maximumSide = 65535;
inline constexpr std::size_t maximumPixels = std::size_t{1} << 28;

// Whether an image or canvas of this size may be made.
inline bool withinBounds(std::size_t width, std::size_t height) {
    return width > 0 && height > 0 && width <= maximumSide && height <= maximumSide &&
           width * height <= maximumPixels;
}
} // namespace zkv::cg

// A canvas cleared to transparent black. data null: memory of its own; otherwise the caller's memory of
// height × bytesPerRow bytes, which must outlive the canvas. bytesPerRow 0: chosen here (4 × width).
// Only 8 bits per component with kCGImageAlphaPremultipliedLast is made; any other layout, a size of 0 or
// past the bounds above, a bytesPerRow shorter than 4 × width, rows of more than 4 × maximumPixels bytes in
// all, or a null colour space gives null.
CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height,
                                   std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                   CGColorSpaceRef space, CGBitmapInfo bitmapInfo);
// A new image of the canvas's pixels as they are now (later drawing does not change it); one reference to
// the caller. Null for a context that is not a bitmap context.
CGImageRef CGBitmapContextCreateImage(CGContextRef context);

void* CGBitmapContextGetData(CGContextRef context);
std::size_t CGBitmapContextGetWidth(CGContextRef context);
std::size_t CGBitmapContextGetHeight(CGContextRef context);
std::size_t CGBitmapContextGetBytesPerRow(CGContextRef context);
