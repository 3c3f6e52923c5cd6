// PNG in through libpng, out through zlib in bands on every core. Hostile input gives no picture, never a
// crash or an exit.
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
// 8-bit RGB, or RGBA when some pixel is not opaque, with straight colours; every row with the "up" filter,
// zlib level 3. A picture of at least 256 rows is deflated in horizontal bands at once, at most one a core.
std::optional<std::vector<std::uint8_t>> encodePNG(CGImageRef image);
// The same in `bands` bands (at most one a row; 1 is one pass on the calling thread). Every count gives a
// file of the same pixels.
std::optional<std::vector<std::uint8_t>> encodePNGInBands(CGImageRef image, std::size_t bands);

} // namespace zkv::imageio
