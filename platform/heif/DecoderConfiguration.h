// The decoder configuration record of a coded image item (hvcC, lhvC or avcC): its parameter
// sets and the size of the NAL unit lengths in the item's data.
#pragma once

#include "platform/heif/ByteReader.h"

#include <cstdint>
#include <vector>

namespace zkv::heif {

struct DecoderConfiguration {
    // Bytes of each NAL unit length field in the item's data (1 to 4).
    unsigned nalLengthSize = 4;
    // VPS (HEVC only), SPS, PPS, then the record's other units that go before a picture's slices.
    std::vector<std::vector<std::uint8_t>> parameterSets;
    // The record's suffix SEI units, which a stream carries after the slices.
    std::vector<std::vector<std::uint8_t>> trailingUnits;
};

// Reads an HEVCDecoderConfigurationRecord (the body of "hvcC").
DecoderConfiguration parseHevcConfiguration(ByteReader& reader);
// Reads an LHEVCDecoderConfigurationRecord (the body of "lhvC").
DecoderConfiguration parseLayeredHevcConfiguration(ByteReader& reader);
// Reads an AVCDecoderConfigurationRecord (the body of "avcC").
DecoderConfiguration parseAvcConfiguration(ByteReader& reader);

} // namespace zkv::heif
