// Core Graphics data providers: bytes that an image reads its pixels from.
//
//     CGDataProviderRef provider = CGDataProviderCreateWithData(nullptr, rgb, w * h * 3, nullptr);
//     CGImageRef image = CGImageCreate(w, h, 8, 24, w * 3, space, kCGImageAlphaNone, provider, ...);
//     CGDataProviderRelease(provider); // the image keeps its own reference
#pragma once

#include "platform/cg/PixelBlock.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct CGDataProvider;
using CGDataProviderRef = CGDataProvider*;

// Called once the last reference to the provider is gone, with the arguments given at creation.
using CGDataProviderReleaseDataCallback = void (*)(void* info, const void* data, std::size_t size);

// Reads data in place, without copying: the bytes must outlive the provider (and every image made on it)
// unless release frees them. release may be null. One reference to the caller.
CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, std::size_t size,
                                               CGDataProviderReleaseDataCallback release);
// Both accept null; retain returns its argument.
CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider);
void CGDataProviderRelease(CGDataProviderRef provider);

namespace zkv::cg {

// A provider that owns its bytes (decoded files, canvases' pictures). One reference to the caller.
CGDataProviderRef dataProviderOwning(std::vector<std::uint8_t> bytes);
CGDataProviderRef dataProviderOwning(PixelBlock bytes);

} // namespace zkv::cg
