// JPEG in and out through libjpeg-turbo. Hostile input gives no picture, never a crash or an exit.
#pragma once

#include "platform/cg/CGImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zkv::imageio {

// The settings every JPEG is written with unless a caller asks otherwise: photo grade, baseline, 4:2:0.
inline constexpr int jpegDefaultQuality = 90;

// True when the bytes start like a JPEG file (a start-of-image marker and another marker).
bool looksLikeJPEG(const std::uint8_t* bytes, std::size_t size);
// An RGB image (gray files are converted; CMYK files give null) of the file's pixel size; one reference to
// the caller, or null for a damaged or truncated file or one past the canvas bounds.
CGImageRef decodeJPEG(const std::uint8_t* bytes, std::size_t size);
// The image's colours (straight, alpha dropped) as a baseline JPEG with 4:2:0 chroma; quality 1 to 100.
std::optional<std::vector<std::uint8_t>> encodeJPEG(CGImageRef image, int quality = jpegDefaultQuality);

} // namespace zkv::imageio
