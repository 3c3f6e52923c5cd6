// Decodes one HEVC-coded picture (parameter sets and coded data in Annex-B form) to packed RGB.
//
//     RgbData tile = zkv::decodeHevcTile(std::move(stream)); // throws on failure
//     ...
//     std::free(tile.data);
#pragma once

#include "decoding/RgbData.h"
#include "decoding/TileArena.h"

#include <cstdint>
#include <vector>

namespace zkv {

// The stream is one complete picture, decoded with one packet (and, for a picture the decoder
// holds back, the end of the stream). On success the result's buffer comes from arena when one is
// given, otherwise the caller owns it (free). On failure nothing stays allocated (but what the arena
// gave, until it goes) and it throws: std::logic_error "Could not open codec", an int
// holding FFmpeg's negative error code (after writing "Error sending packet to HEVC decoder: " or
// "Error decoding frame: " and FFmpeg's text to standard error), std::length_error for a stream
// longer than a packet can hold, or std::runtime_error for a frame that cannot be converted. A
// picture larger than any HEVC level allows is refused like a bad packet.
RgbData decodeHevcTile(std::vector<std::uint8_t> stream, TileArena* arena = nullptr);

} // namespace zkv
