// Fuzzes the EXIF reader over raw blocks and over whole JPEG files.
#include "decoding/ExifReader.h"

#include <cstdint>
#include <limits>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    const auto length = static_cast<std::uint32_t>(size);
    zkv::ExifRecord record;
    zkv::readExifIfd0(record, data, length);
    zkv::readExifFromJpeg(record, data, length);
    zkv::readExifFromJpeg(record, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
