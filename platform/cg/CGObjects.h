// The insides of the reference-counted Core Graphics objects, shared by this layer's sources only.
#pragma once

#include "platform/cg/CGBitmapContext.h"
#include "platform/cg/CGColorSpace.h"
#include "platform/cg/CGDataProvider.h"
#include "platform/cg/CGImage.h"
#include "platform/cg/PixelBlock.h"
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
    // The bytes themselves when the provider owns them (one of the two); bytes then points there.
    std::vector<std::uint8_t> owned;
    zkv::cg::PixelBlock block;

    bool ownsBytes() const { return !owned.empty() || block.data() != nullptr; }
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
    bool knownOpaque = false;             // every pixel has alpha 255 (made so, not scanned)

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
    // The same for drawing that replaces every pixel of region: memory not yet cleared stays so there.
    zkv::cg::CanvasPixels pixelsToOverwrite(zkv::cg::PixelRegion region, bool opaqueSource);
    // Clears what no overwrite has covered since the canvas was made.
    void finishClearing();
    // The canvas's memory becomes the bytes of provider, which owns them: a picture of exactly this
    // layout that replaces every pixel. The first drawing after it copies them.
    void adopt(CGDataProviderRef provider, bool opaquePicture);

    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t bytesPerRow = 0;
    CGColorSpaceRef space = nullptr; // retained
    // The canvas memory: the caller's, or storage's own bytes.
    std::uint8_t* data = nullptr;
    CGDataProviderRef storage = nullptr; // retained; null for the caller's memory
    // Still all transparent black as made: drawing over it is a plain copy.
    bool blank = false;
    // Made without clearing its memory (which is then transparent black only outside `overwritten`):
    // drawing that covers every pixel, as a photo's tiles do, never pays for the clearing.
    bool uncleared = false;
    std::vector<zkv::cg::PixelRegion> overwritten;
    bool overwrittenOpaque = true; // every overwrite had an opaque source
    // Every pixel is known to have alpha 255.
    bool opaque = false;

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
