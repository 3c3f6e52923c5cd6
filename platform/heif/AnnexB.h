// Turns NAL units into one Annex-B byte stream, each unit behind a four-byte start code; empty
// units are left out.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zkv::heif {

void appendWithStartCode(std::span<const std::uint8_t> nalUnit, std::vector<std::uint8_t>& out);
// Converts item data made of NAL units, each after a big-endian length of `lengthSize` bytes.
// Throws the reader kit's exception when a length runs past the data.
void appendLengthPrefixedUnits(std::span<const std::uint8_t> data, unsigned lengthSize,
                               std::vector<std::uint8_t>& out);

} // namespace zkv::heif
