// Reads an EXIF block ("Exif" 00 00, a TIFF header, IFD0) into an ExifRecord; never throws.
//
//     zkv::ExifRecord record;
//     if (zkv::readExifIfd0(record, payload.data(), size) == zkv::exifSuccess) use(record.Orientation);
#pragma once

#include "decoding/ExifRecord.h"

#include <cstdint>
#include <string>

namespace zkv {

inline constexpr std::int32_t exifSuccess = 0;
inline constexpr std::int32_t exifNotJpeg = 1982;
inline constexpr std::int32_t exifNoHeader = 1983;
inline constexpr std::int32_t exifUnknownByteOrder = 1984;
inline constexpr std::int32_t exifCorrupt = 1985;

// Reads IFD0 only, keeping the record's eight tags; fields whose tags are absent keep their
// values. bytes may be null. Before any entry is read a failure changes nothing but the
// byte-order flag; a bad entry is skipped.
std::int32_t readExifIfd0(ExifRecord& record, const std::uint8_t* bytes, std::uint32_t length);

// The same for a whole JPEG file: resets the record, finds its first APP1 segment and reads it.
std::int32_t readExifFromJpeg(ExifRecord& record, const std::uint8_t* bytes, std::uint32_t length);
std::int32_t readExifFromJpeg(ExifRecord& record, const std::string& bytes);

} // namespace zkv
