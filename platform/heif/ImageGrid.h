// The payload of a "grid" derived image item: rows, columns and the output picture size.
#pragma once

#include "platform/heif/GridLayout.h"

#include <cstdint>
#include <span>

namespace zkv::heif {

// Reads the ImageGrid record; the tiles are left for the caller to fill from the "dimg" references.
GridLayout parseImageGrid(std::span<const std::uint8_t> payload);

} // namespace zkv::heif
