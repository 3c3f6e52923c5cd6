// The insides of the reference-counted Core Graphics objects, shared by this layer's sources only.
#pragma once

#include "platform/cg/CGBitmapContext.h"
#include "platform/cg/CGColorSpace.h"
#include "platform/cg/CGDataProvider.h"
#include "platform/cg/CGImage.h"
#include "platform/cg/PixelBuffers.h"
#include "platform/cg/RefCounted.h"

#include <vector>

struct CGColorSpace final : zkv::cg::RefCounted {
    std::size_t components = 3;
};

struct CGDataProvider final : zkv::cg::RefCounted {
    ~CGDataProvider() override;

    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    void* info = nullptr;
    CGDataProviderReleaseDataCallback releaseCallback = nullptr;
    // The bytes themselves when the provider owns them; bytes then points here.
    std::vector<std::uint8_t> owned;
};

struct CGImage final : zkv::cg::RefCounted {
    ~CGImage() override;

    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t bitsPerPixel = 0;
    std::size_t bytesPerRow = 0;
    CGBitmapInfo bitmapInfo = 0;
    zkv::cg::PixelFormat format = zkv::cg::PixelFormat::RGB;
    CGColorSpaceRef space = nullptr;      // retained
    CGDataProviderRef provider = nullptr; // retained
    std::size_t offset = 0;               // of the top left pixel in the provider's bytes

    zkv::cg::SourcePixels pixels() const {
        return zkv::cg::SourcePixels{provider->bytes + offset, width, height, bytesPerRow, format};
    }
};

struct CGGState {
    CGAffineTransform ctm = CGAffineTransformIdentity;
    CGBlendMode blendMode = kCGBlendModeNormal;
};

struct CGContext final : zkv::cg::RefCounted {
    ~CGContext() override;

    // Gives the canvas for drawing. A picture taken earlier may still share the memory: it gets a copy of
    // its own first, so pictures never change.
    zkv::cg::CanvasPixels writablePixels();

    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t bytesPerRow = 0;
    CGColorSpaceRef space = nullptr; // retained
    // The canvas memory: the caller's, or storage's own bytes.
    std::uint8_t* data = nullptr;
    CGDataProviderRef storage = nullptr; // retained; null for the caller's memory
    // Still all transparent black as made: drawing over it is a plain copy.
    bool blank = false;

    CGGState state;
    std::vector<CGGState> savedStates;
    bool allowsAntialiasing = true;
    bool shouldAntialias = true;
    CGInterpolationQuality interpolationQuality = kCGInterpolationDefault;
};

namespace zkv::cg {

// The bytes that height rows of width pixels take, the last row without its padding; false on overflow.
inline bool rowsByteCount(std::size_t width, std::size_t height, std::size_t pixelBytes,
                          std::size_t bytesPerRow, std::size_t& count) {
    std::size_t rows = 0;
    return !__builtin_mul_overflow(height - 1, bytesPerRow, &rows) &&
           !__builtin_add_overflow(rows, width * pixelBytes, &count);
}

} // namespace zkv::cg
