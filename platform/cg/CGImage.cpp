/*
 * Builds and reads immutable images that view a data provider's bytes. CGImageCreate accepts only
 * the layouts formatOf maps to a PixelFormat, and checks that the provider holds every row before
 * it retains the colour space and the provider. CGImageCreateWithImageInRect makes a second image
 * over the same provider, shifted by a byte offset and keeping the parent's row stride. Each image
 * holds one reference to its space and one to its provider, and the destructor drops both.
 */
#include "platform/cg/CGImage.h"

#include "platform/cg/CGObjects.h"

#include <optional>

using zkv::cg::PixelFormat;

CGImage::~CGImage() {
    CGDataProviderRelease(provider);
    CGColorSpaceRelease(space);
}

namespace {

std::optional<PixelFormat> formatOf(std::size_t bitsPerComponent, std::size_t bitsPerPixel,
                                    CGBitmapInfo info) {
    // Any bit outside the alpha mask, such as a byte-order flag, rejects the layout, and so does
    // any component size other than 8 bits.
    if (bitsPerComponent != 8 || (info & ~kCGBitmapAlphaInfoMask) != 0) {
        return std::nullopt;
    }
    const CGBitmapInfo alpha = info & kCGBitmapAlphaInfoMask;
    if (bitsPerPixel == 24 && alpha == kCGImageAlphaNone) {
        return PixelFormat::RGB;
    }
    // At 32 bits, kCGImageAlphaNone reaches the default case and is refused, so images without
    // alpha must be 24 bits.
    if (bitsPerPixel != 32) {
        return std::nullopt;
    }
    switch (alpha) {
    case kCGImageAlphaNoneSkipLast:
        return PixelFormat::RGBX;
    case kCGImageAlphaPremultipliedLast:
        return PixelFormat::RGBAPremultiplied;
    case kCGImageAlphaLast:
        return PixelFormat::RGBA;
    default:
        return std::nullopt;
    }
}

} // namespace

CGImageRef CGImageCreate(std::size_t width, std::size_t height, std::size_t bitsPerComponent,
                         std::size_t bitsPerPixel, std::size_t bytesPerRow, CGColorSpaceRef space,
                         CGBitmapInfo bitmapInfo, CGDataProviderRef provider, const CGFloat* /*decode*/,
                         bool /*shouldInterpolate*/, CGColorRenderingIntent /*intent*/) {
    const auto format = formatOf(bitsPerComponent, bitsPerPixel, bitmapInfo);
    if (!format || space == nullptr || provider == nullptr || provider->bytes == nullptr ||
        !zkv::cg::withinBounds(width, height)) {
        return nullptr;
    }
    const std::size_t pixelBytes = bitsPerPixel / 8;
    std::size_t needed = 0;
    // Example: width 100, RGB (3 bytes), height 50 and bytesPerRow 304. Each row needs at least
    // 300 bytes, and needed = 49 × 304 + 300 = 15196, which the provider must hold.
    if (bytesPerRow < width * pixelBytes ||
        !zkv::cg::rowsByteCount(width, height, pixelBytes, bytesPerRow, needed) || needed > provider->size) {
        return nullptr;
    }
    auto* image = new CGImage;
    image->width = width;
    image->height = height;
    image->bitsPerPixel = bitsPerPixel;
    image->bytesPerRow = bytesPerRow;
    image->bitmapInfo = bitmapInfo;
    image->format = *format;
    // The image takes references of its own, and the caller still owns the ones it passed in.
    image->space = CGColorSpaceRetain(space);
    image->provider = CGDataProviderRetain(provider);
    return image;
}

CGImageRef CGImageCreateWithImageInRect(CGImageRef image, CGRect rect) {
    if (image == nullptr) {
        return nullptr;
    }
    const auto region = zkv::cg::cropRegion(rect, image->width, image->height);
    if (!region) {
        return nullptr;
    }
    auto* part = new CGImage;
    part->width = region->width;
    part->height = region->height;
    part->bitsPerPixel = image->bitsPerPixel;
    // Keeping the parent's stride lets the part step through the parent's rows in the shared
    // bytes.
    part->bytesPerRow = image->bytesPerRow;
    part->bitmapInfo = image->bitmapInfo;
    part->format = image->format;
    part->space = CGColorSpaceRetain(image->space);
    part->provider = CGDataProviderRetain(image->provider);
    // pixels() already adds the parent's offset, so this offset counts from the provider's first
    // byte, and a part of a part still lands on the right pixels.
    part->offset =
        static_cast<std::size_t>(zkv::cg::crop(image->pixels(), *region).bytes - image->provider->bytes);
    return part;
}

CGImageRef CGImageRetain(CGImageRef image) {
    return zkv::cg::retainRef(image);
}

void CGImageRelease(CGImageRef image) {
    zkv::cg::releaseRef(image);
}

std::size_t CGImageGetWidth(CGImageRef image) {
    return image == nullptr ? 0 : image->width;
}

std::size_t CGImageGetHeight(CGImageRef image) {
    return image == nullptr ? 0 : image->height;
}

// formatOf accepts only 8 bits per component, so no field is stored for it.
std::size_t CGImageGetBitsPerComponent(CGImageRef image) {
    return image == nullptr ? 0 : 8;
}

std::size_t CGImageGetBitsPerPixel(CGImageRef image) {
    return image == nullptr ? 0 : image->bitsPerPixel;
}

std::size_t CGImageGetBytesPerRow(CGImageRef image) {
    return image == nullptr ? 0 : image->bytesPerRow;
}

CGColorSpaceRef CGImageGetColorSpace(CGImageRef image) {
    return image == nullptr ? nullptr : image->space;
}

CGDataProviderRef CGImageGetDataProvider(CGImageRef image) {
    return image == nullptr ? nullptr : image->provider;
}

CGBitmapInfo CGImageGetBitmapInfo(CGImageRef image) {
    return image == nullptr ? 0 : image->bitmapInfo;
}

CGImageAlphaInfo CGImageGetAlphaInfo(CGImageRef image) {
    // For images made here, bitmapInfo holds only alpha bits, because formatOf refuses any others.
    return image == nullptr ? kCGImageAlphaNone
                            : static_cast<CGImageAlphaInfo>(image->bitmapInfo & kCGBitmapAlphaInfoMask);
}
