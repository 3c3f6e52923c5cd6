// The fields of an EXIF block's first image directory (IFD0) that the decoder keeps.
#pragma once

#include <cstdint>
#include <string>

namespace zkv {

struct ExifRecord {
    // 1 for "II" (little-endian), 0 for "MM" (big-endian).
    std::uint8_t byteOrderIntel = 0;
    std::string ImageDescription;    // tag 270
    std::string Make;                // tag 271
    std::string Model;               // tag 272
    std::uint16_t Orientation = 0;   // tag 274; 0 when the block has none
    std::uint16_t BitsPerSample = 0; // tag 258
    std::string Software;            // tag 305
    std::string DateTime;            // tag 306
    std::string RightsNotice;        // tag 33432
};

// Every text empty, every number and the flag 0: the state a new record starts in.
void resetExifRecord(ExifRecord& record);

} // namespace zkv
