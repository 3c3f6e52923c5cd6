// PNG in and out through libpng. Hostile input gives no picture, never a crash or an exit.
#pragma once

#include "platform/cg/CGImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zkv::imageio {

// True when the bytes start with the PNG signature.
bool looksLikePNG(const std::uint8_t* bytes, std::size_t size);
// An 8-bit image of the file's pixel size: RGB when the file has no alpha and no transparent colour,
// otherwise straight RGBA. Palettes, gray and 16-bit samples are converted. One reference to the caller,
// or null for a damaged or truncated file (missing IEND included) or one past the canvas bounds.
CGImageRef decodePNG(const std::uint8_t* bytes, std::size_t size);
// 8-bit RGB, or RGBA when some pixel is not opaque, with straight colours; zlib level 3.
std::optional<std::vector<std::uint8_t>> encodePNG(CGImageRef image);

} // namespace zkv::imageio
