#include "platform/cg/CGBitmapContext.h"

#include "platform/cg/CGObjects.h"

#include <algorithm>
#include <cstring>
#include <utility>

CGContext::~CGContext() {
    CGDataProviderRelease(storage);
    CGColorSpaceRelease(space);
}

namespace {

// A provider that owns a copy of size bytes; null without the memory.
CGDataProviderRef copiedStorage(const std::uint8_t* bytes, std::size_t size) {
    zkv::cg::PixelBlock block = zkv::cg::PixelBlock::allocate(size);
    if (block.data() == nullptr) {
        return nullptr;
    }
    std::memcpy(block.data(), bytes, size);
    return zkv::cg::dataProviderOwning(std::move(block));
}

// Zeroes the pixels of row y that no region covers.
void clearGaps(const zkv::cg::CanvasPixels& canvas, const std::vector<zkv::cg::PixelRegion>& regions,
               std::size_t y, std::vector<std::pair<std::size_t, std::size_t>>& spans, bool& cleared) {
    spans.clear();
    for (const zkv::cg::PixelRegion& region : regions) {
        if (y >= region.y && y < region.y + region.height) {
            spans.emplace_back(region.x, region.x + region.width);
        }
    }
    std::sort(spans.begin(), spans.end());
    std::size_t x = 0;
    for (const auto& [first, end] : spans) {
        if (first > x) {
            std::memset(canvas.pixel(x, y), 0, (first - x) * 4);
            cleared = true;
        }
        x = std::max(x, end);
    }
    if (x < canvas.width) {
        std::memset(canvas.pixel(x, y), 0, (canvas.width - x) * 4);
        cleared = true;
    }
}

} // namespace

void CGContext::finishClearing() {
    if (!uncleared) {
        return;
    }
    const zkv::cg::CanvasPixels canvas{data, width, height, bytesPerRow};
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    bool cleared = false;
    for (std::size_t y = 0; y < height; ++y) {
        clearGaps(canvas, overwritten, y, spans, cleared);
    }
    opaque = !cleared && overwrittenOpaque;
    uncleared = false;
    overwritten.clear();
}

// A canvas drawn in many small pieces is cleared once instead of keeping an ever longer list.
constexpr std::size_t mostOverwrites = 4096;

zkv::cg::CanvasPixels CGContext::pixelsToOverwrite(zkv::cg::PixelRegion region, bool opaqueSource) {
    if (overwritten.size() >= mostOverwrites) {
        finishClearing();
    }
    if (!uncleared) {
        const bool wasOpaque = opaque;
        const zkv::cg::CanvasPixels pixels = writablePixels();
        opaque = wasOpaque && opaqueSource;
        return pixels;
    }
    overwritten.push_back(region);
    overwrittenOpaque = overwrittenOpaque && opaqueSource;
    blank = false;
    return zkv::cg::CanvasPixels{data, width, height, bytesPerRow};
}

zkv::cg::CanvasPixels CGContext::writablePixels() {
    finishClearing();
    // The count can only fall meanwhile (a picture released on another thread): at worst one copy too many.
    if (storage != nullptr && storage->retainCount() > 1) {
        // Without the memory for a copy the drawing goes nowhere rather than into the picture.
        CGDataProviderRef copy = copiedStorage(storage->bytes, storage->size);
        if (copy == nullptr) {
            return zkv::cg::CanvasPixels{};
        }
        CGDataProviderRelease(storage);
        storage = copy;
        data = copy->block.data();
    }
    blank = false;
    opaque = false;
    return zkv::cg::CanvasPixels{data, width, height, bytesPerRow};
}

void CGContext::adopt(CGDataProviderRef provider, bool opaquePicture) {
    CGDataProviderRetain(provider);
    CGDataProviderRelease(storage);
    storage = provider;
    // Never written through while the picture shares it: writablePixels copies first.
    data = const_cast<std::uint8_t*>(provider->bytes);
    uncleared = false;
    overwritten.clear();
    blank = false;
    opaque = opaquePicture;
}

CGContextRef CGBitmapContextCreate(void* data, std::size_t width, std::size_t height,
                                   std::size_t bitsPerComponent, std::size_t bytesPerRow,
                                   CGColorSpaceRef space, CGBitmapInfo bitmapInfo) {
    if (bitsPerComponent != 8 || bitmapInfo != kCGImageAlphaPremultipliedLast || space == nullptr ||
        !zkv::cg::withinBounds(width, height)) {
        return nullptr;
    }
    const std::size_t rowBytes = bytesPerRow == 0 ? width * 4 : bytesPerRow;
    // The canvas takes height whole rows, padding included (and a picture copies them all): bounded like
    // the pixels, so that a huge bytesPerRow neither wraps the count nor asks for terabytes.
    std::size_t byteCount = 0;
    if (rowBytes < width * 4 || __builtin_mul_overflow(height, rowBytes, &byteCount) ||
        byteCount > 4 * zkv::cg::maximumPixels) {
        return nullptr;
    }
    auto* context = new CGContext;
    context->width = width;
    context->height = height;
    context->bytesPerRow = rowBytes;
    context->space = CGColorSpaceRetain(space);
    if (data == nullptr) {
        zkv::cg::PixelBlock block = zkv::cg::PixelBlock::allocate(byteCount);
        if (block.data() == nullptr) {
            CGContextRelease(context);
            return nullptr;
        }
        context->storage = zkv::cg::dataProviderOwning(std::move(block));
        context->data = context->storage->block.data();
        context->blank = true;
        context->uncleared = true;
    } else {
        context->data = static_cast<std::uint8_t*>(data);
        for (std::size_t y = 0; y < height; ++y) {
            std::memset(context->data + y * rowBytes, 0, width * 4);
        }
    }
    return context;
}

namespace {

// The caller's memory can change under a picture: the picture gets a copy.
CGDataProviderRef pictureStorage(CGContext& context) {
    context.finishClearing();
    if (context.storage != nullptr) {
        return CGDataProviderRetain(context.storage);
    }
    return copiedStorage(context.data, context.height * context.bytesPerRow);
}

} // namespace

CGImageRef CGBitmapContextCreateImage(CGContextRef context) {
    if (context == nullptr) {
        return nullptr;
    }
    CGDataProviderRef provider = pictureStorage(*context);
    if (provider == nullptr) {
        return nullptr;
    }
    CGImageRef image =
        CGImageCreate(context->width, context->height, 8, 32, context->bytesPerRow, context->space,
                      kCGImageAlphaPremultipliedLast, provider, nullptr, false, kCGRenderingIntentDefault);
    CGDataProviderRelease(provider);
    if (image != nullptr) {
        image->knownOpaque = context->opaque;
    }
    return image;
}

void* CGBitmapContextGetData(CGContextRef context) {
    // The caller may write through it.
    return context == nullptr ? nullptr : context->writablePixels().bytes;
}

std::size_t CGBitmapContextGetWidth(CGContextRef context) {
    return context == nullptr ? 0 : context->width;
}

std::size_t CGBitmapContextGetHeight(CGContextRef context) {
    return context == nullptr ? 0 : context->height;
}

std::size_t CGBitmapContextGetBytesPerRow(CGContextRef context) {
    return context == nullptr ? 0 : context->bytesPerRow;
}
