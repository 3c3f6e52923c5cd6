#include "decoding/ExifReader.h"

#include "decoding/IfdEntry.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

namespace zkv {
namespace {

// TIFF offsets count from here, where the TIFF header follows "Exif" 00 00.
constexpr std::uint64_t tiffStart = 6;
constexpr std::uint64_t entrySize = 12;
// An entry's value stands in its own 4-byte field when it fits there.
constexpr std::uint64_t fieldSize = 4;

// Reads 16- and 32-bit numbers of the block in its byte order; every read is checked first.
class TiffBlock {
public:
    TiffBlock(const std::uint8_t* bytes, std::uint32_t length, bool littleEndian)
        : bytes_(bytes), length_(length), littleEndian_(littleEndian) {}

    bool fits(std::uint64_t position, std::uint64_t count) const {
        return position <= length_ && count <= length_ - position;
    }
    std::uint8_t u8(std::uint64_t position) const {
        assert(fits(position, 1));
        return bytes_[position];
    }
    std::uint16_t u16(std::uint64_t position) const {
        return static_cast<std::uint16_t>(number(position, 2));
    }
    std::uint32_t u32(std::uint64_t position) const {
        return static_cast<std::uint32_t>(number(position, 4));
    }

private:
    std::uint64_t number(std::uint64_t position, unsigned width) const {
        assert(fits(position, width));
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) {
            const unsigned index = littleEndian_ ? width - 1 - i : i;
            value = (value << 8) | bytes_[position + index];
        }
        return value;
    }

    const std::uint8_t* bytes_;
    std::uint64_t length_;
    bool littleEndian_;
};

std::uint64_t unitSizeOf(std::uint16_t format) {
    switch (format) {
    case IfdEntry::shortFormat:
        return 2;
    case IfdEntry::longFormat:
        return 4;
    case IfdEntry::rationalFormat:
        return 8;
    default:
        return 1;
    }
}

void loadUnits(IfdEntry& entry, const TiffBlock& block, std::uint64_t position) {
    for (std::uint64_t i = 0; i < entry.length; ++i) {
        const std::uint64_t at = position + i * unitSizeOf(entry.format);
        if (auto* bytes = std::get_if<IfdEntry::Bytes>(&entry.value)) {
            bytes->push_back(block.u8(at));
        } else if (auto* text = std::get_if<std::string>(&entry.value)) {
            text->push_back(static_cast<char>(block.u8(at)));
        } else if (auto* shorts = std::get_if<IfdEntry::Shorts>(&entry.value)) {
            shorts->push_back(block.u16(at));
        } else if (auto* longs = std::get_if<IfdEntry::Longs>(&entry.value)) {
            longs->push_back(block.u32(at));
        } else if (auto* rationals = std::get_if<IfdEntry::Rationals>(&entry.value)) {
            rationals->emplace_back(block.u32(at), block.u32(at + 4));
        }
    }
}

// Loads the entry's values from its field or from the offset it names. False when they lie past
// the end of the block, or past the load budget: the values of a sound directory never share
// bytes, so all of them fit in the block's length; entries that point many times at the same
// bytes would otherwise cost the block's length each.
bool loadValue(IfdEntry& entry, const TiffBlock& block, std::uint64_t fieldPosition, std::uint64_t& budget) {
    if (std::holds_alternative<std::monostate>(entry.value)) {
        return true;
    }
    const std::uint64_t byteCount = entry.length * unitSizeOf(entry.format);
    const std::uint64_t position = byteCount <= fieldSize ? fieldPosition : tiffStart + entry.data;
    if (!block.fits(position, byteCount) || byteCount > budget) {
        return false;
    }
    budget -= byteCount;
    loadUnits(entry, block, position);
    if (auto* text = std::get_if<std::string>(&entry.value); text && !text->empty() && text->back() == '\0') {
        text->pop_back();
    }
    return true;
}

struct TextTag {
    std::uint16_t tag;
    std::string ExifRecord::*field;
};
constexpr TextTag textTags[] = {
    {270, &ExifRecord::ImageDescription}, {271, &ExifRecord::Make},     {272, &ExifRecord::Model},
    {305, &ExifRecord::Software},         {306, &ExifRecord::DateTime}, {33432, &ExifRecord::RightsNotice},
};
constexpr std::uint16_t bitsPerSampleTag = 258;
constexpr std::uint16_t orientationTag = 274;

void keepEntry(ExifRecord& record, const IfdEntry& entry) {
    if (const auto* shorts = std::get_if<IfdEntry::Shorts>(&entry.value); shorts && !shorts->empty()) {
        if (entry.tag == bitsPerSampleTag) {
            record.BitsPerSample = shorts->front();
        } else if (entry.tag == orientationTag) {
            record.Orientation = shorts->front();
        }
    }
    if (const auto* text = std::get_if<std::string>(&entry.value)) {
        for (const TextTag& textTag : textTags) {
            if (entry.tag == textTag.tag) {
                record.*textTag.field = *text;
            }
        }
    }
}

// One 12-byte entry: tag, format, count, value-or-offset. Entries of formats the holder refuses,
// and entries whose values lie past the end, are skipped.
void readEntry(ExifRecord& record, const TiffBlock& block, std::uint64_t position, std::uint64_t& budget) {
    assert(block.fits(position, entrySize));
    IfdEntry entry;
    entry.tag = block.u16(position);
    const std::uint16_t format = block.u16(position + 2);
    entry.length = block.u32(position + 4);
    entry.data = block.u32(position + 8);
    if (!entry.setFormat(format) || entry.format == IfdEntry::noFormat) {
        return;
    }
    if (loadValue(entry, block, position + 8, budget)) {
        keepEntry(record, entry);
    }
}

} // namespace

std::int32_t readExifIfd0(ExifRecord& record, const std::uint8_t* bytes, std::uint32_t length) {
    if (!bytes || length < tiffStart || std::memcmp(bytes, "Exif\0\0", tiffStart) != 0) {
        return exifNoHeader;
    }
    if (length < 14) {
        return exifCorrupt;
    }
    if (bytes[6] == 'I' && bytes[7] == 'I') {
        record.byteOrderIntel = 1;
    } else if (bytes[6] == 'M' && bytes[7] == 'M') {
        record.byteOrderIntel = 0;
    } else {
        return exifUnknownByteOrder;
    }
    const TiffBlock block(bytes, length, record.byteOrderIntel == 1);
    if (block.u16(8) != 42) {
        return exifCorrupt;
    }
    // IFD0: a 2-byte entry count, the entries, a 4-byte offset of the next directory.
    const std::uint64_t directory = tiffStart + block.u32(10);
    if (!block.fits(directory, 2)) {
        return exifCorrupt;
    }
    const std::uint64_t entryCount = block.u16(directory);
    if (!block.fits(directory, 2 + entrySize * entryCount + 4)) {
        return exifCorrupt;
    }
    std::uint64_t budget = length;
    for (std::uint64_t i = 0; i < entryCount; ++i) {
        readEntry(record, block, directory + 2 + entrySize * i, budget);
    }
    return exifSuccess;
}

std::int32_t readExifFromJpeg(ExifRecord& record, const std::uint8_t* bytes, std::uint32_t length) {
    if (!bytes || length < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) {
        return exifNotJpeg;
    }
    // Some writers pad a JPEG after its end marker: the usable bytes end with the last FF D9.
    std::uint32_t end = length;
    while (end > 2 && !(bytes[end - 2] == 0xFF && bytes[end - 1] == 0xD9)) {
        --end;
    }
    if (end <= 2) {
        return exifNotJpeg;
    }
    resetExifRecord(record);
    std::uint32_t marker = 0;
    while (marker + 1 < end && !(bytes[marker] == 0xFF && bytes[marker + 1] == 0xE1)) {
        ++marker;
    }
    if (std::uint64_t{marker} + 4 > end) {
        return exifNoHeader;
    }
    const std::uint32_t segmentLength = (bytes[marker + 2] << 8) | bytes[marker + 3];
    if (segmentLength < 16 || std::uint64_t{marker} + 2 + segmentLength > end) {
        return exifCorrupt;
    }
    return readExifIfd0(record, bytes + marker + 4, end - marker - 4);
}

std::int32_t readExifFromJpeg(ExifRecord& record, const std::string& bytes) {
    // Larger files are read only as far as a 32-bit length reaches.
    const auto length = static_cast<std::uint32_t>(
        std::min<std::size_t>(bytes.size(), std::numeric_limits<std::uint32_t>::max()));
    return readExifFromJpeg(record, reinterpret_cast<const std::uint8_t*>(bytes.data()), length);
}

} // namespace zkv
