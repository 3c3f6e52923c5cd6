#include "platform/cg/CGBitmapContext.h"

#include "platform/cg/CGObjects.h"

#include <cstring>

CGContext::~CGContext() {
    CGDataProviderRelease(storage);
    CGColorSpaceRelease(space);
}

zkv::cg::CanvasPixels CGContext::writablePixels() {
    // The count can only fall meanwhile (a picture released on another thread): at worst one copy too many.
    if (storage != nullptr && storage->retainCount() > 1) {
        CGDataProviderRef copy = zkv::cg::dataProviderOwning(storage->owned);
        CGDataProviderRelease(storage);
        storage = copy;
        data = copy->owned.data();
    }
    blank = false;
    return zkv::cg::CanvasPixels{data, width, height, bytesPerRow};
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
        context->storage = zkv::cg::dataProviderOwning(std::vector<std::uint8_t>(byteCount, 0));
        context->data = context->storage->owned.data();
        context->blank = true;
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
    if (context.storage != nullptr) {
        return CGDataProviderRetain(context.storage);
    }
    return zkv::cg::dataProviderOwning(
        std::vector<std::uint8_t>(context.data, context.data + context.height * context.bytesPerRow));
}

} // namespace

CGImageRef CGBitmapContextCreateImage(CGContextRef context) {
    if (context == nullptr) {
        return nullptr;
    }
    CGDataProviderRef provider = pictureStorage(*context);
    CGImageRef image =
        CGImageCreate(context->width, context->height, 8, 32, context->bytesPerRow, context->space,
                      kCGImageAlphaPremultipliedLast, provider, nullptr, false, kCGRenderingIntentDefault);
    CGDataProviderRelease(provider);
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

std::size_t CGBitmapContextGetBitsPerComponent(CGContextRef context) {
    return context == nullptr ? 0 : 8;
}

std::size_t CGBitmapContextGetBitsPerPixel(CGContextRef context) {
    return context == nullptr ? 0 : 32;
}

CGColorSpaceRef CGBitmapContextGetColorSpace(CGContextRef context) {
    return context == nullptr ? nullptr : context->space;
}

CGBitmapInfo CGBitmapContextGetBitmapInfo(CGContextRef context) {
    return context == nullptr ? CGBitmapInfo{0} : CGBitmapInfo{kCGImageAlphaPremultipliedLast};
}
