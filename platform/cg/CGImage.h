// Core Graphics images: immutable 8-bit RGB or RGBA pixels over a data provider, rows from the top.
//
//     CGImageRef image = CGImageCreate(w, h, 8, 24, 3 * w, space, kCGImageAlphaNone, provider, nullptr,
//                                      false, kCGRenderingIntentDefault);
//     CGImageRef top = CGImageCreateWithImageInRect(image, CGRectMake(0, 0, w, 1)); // the top row
//     CGImageRelease(top);
//     CGImageRelease(image);
#pragma once

#include "platform/cg/CGColorSpace.h"
#include "platform/cg/CGDataProvider.h"
#include "platform/cg/CGGeometry.h"

#include <cstddef>
#include <cstdint>

struct CGImage;
using CGImageRef = CGImage*;

using CGBitmapInfo = std::uint32_t;

// Where the alpha sits and whether colours are premultiplied by it; the low bits of a CGBitmapInfo.
enum CGImageAlphaInfo : std::uint32_t {
    kCGImageAlphaNone = 0,              // RGB, 24 bits per pixel
    kCGImageAlphaPremultipliedLast = 1, // RGBA, colours premultiplied
    kCGImageAlphaLast = 3,              // RGBA, colours not premultiplied
    kCGImageAlphaNoneSkipLast = 5,      // RGBX, the fourth byte ignored
};

inline constexpr CGBitmapInfo kCGBitmapAlphaInfoMask = 0x1F;

enum CGColorRenderingIntent : std::int32_t {
    kCGRenderingIntentDefault = 0,
};

// One reference to the caller, or null when the layout is not one of the above (8 bits per component,
// 24 or 32 bits per pixel, default byte order), a size is 0 or too large, bytesPerRow is too short, or the
// provider holds fewer bytes than the rows need. decode, shouldInterpolate and intent are accepted and
// unused.
CGImageRef CGImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                         std::size_t bitsPerPixel, std::size_t bytesPerRow, CGColorSpaceRef space,
                         CGBitmapInfo bitmapInfo, CGDataProviderRef provider, const CGFloat* decode,
                         bool shouldInterpolate, CGColorRenderingIntent intent);
// The part of image inside rect, counted from the image's top left corner in pixels; rect is first made
// integral and cut to the image. Shares the pixels. Null when nothing is left.
CGImageRef CGImageCreateWithImageInRect(CGImageRef image, CGRect rect);
// Both accept null; retain returns its argument.
CGImageRef CGImageRetain(CGImageRef image);
void CGImageRelease(CGImageRef image);

std::size_t CGImageGetWidth(CGImageRef image);
std::size_t CGImageGetHeight(CGImageRef image);
std::size_t CGImageGetBitsPerComponent(CGImageRef image);
std::size_t CGImageGetBitsPerPixel(CGImageRef image);
std::size_t CGImageGetBytesPerRow(CGImageRef image);
// Not retained for the caller.
CGColorSpaceRef CGImageGetColorSpace(CGImageRef image);
CGDataProviderRef CGImageGetDataProvider(CGImageRef image);
CGBitmapInfo CGImageGetBitmapInfo(CGImageRef image);
CGImageAlphaInfo CGImageGetAlphaInfo(CGImageRef image);
