#include "Core/Classes/FileHeaderTable.h"

#include "platform/dispatch/dispatch.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace {

std::vector<std::uint8_t> ascii(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Rows 9 and 10 repeat the bytes of rows 6 and 7, and "ftyp" at 4 comes before the brands at 8,
// so those later rows decide only what the earlier ones let through; the order is kept as it is.
std::vector<FileHeaderUnit> buildTable() {
    return {
        {FileFormat::JPEG, {0xFF, 0xD8, 0xFF}, 0},
        {FileFormat::PNG, {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, 0},
        {FileFormat::GIF, ascii("GIF"), 0},
        {FileFormat::WEBP, ascii("WEBP"), 8},
        {FileFormat::FLIF, ascii("FLIF"), 0},
        {FileFormat::CR2_1, {0x49, 0x49, 0x2A, 0x00}, 0},
        {FileFormat::CR2_2, {0x4D, 0x4D, 0x00, 0x2A}, 0},
        {FileFormat::CR2_3, ascii("CR"), 8},
        {FileFormat::TIFF_1, {0x49, 0x49, 0x2A, 0x00}, 0},
        {FileFormat::TIFF_2, {0x4D, 0x4D, 0x00, 0x2A}, 0},
        {FileFormat::BMP, ascii("BM"), 0},
        {FileFormat::JXR, {0x49, 0x49, 0xBC}, 0},
        {FileFormat::PSD, ascii("8BPS"), 0},
        {FileFormat::HEICFamily, ascii("ftyp"), 4},
        {FileFormat::HEIF, ascii("mif1"), 8},
        {FileFormat::HEIFSeq, ascii("msf1"), 8},
        {FileFormat::HEIC_1, ascii("heic"), 8},
        {FileFormat::HEIC_2, ascii("heix"), 8},
        {FileFormat::HEICSeq_1, ascii("hevc"), 8},
        {FileFormat::HEICSeq_2, ascii("hevx"), 8},
    };
}

// Whether the row's header stands at its offset; a row that reaches past the end of the data
// does not match. Compared without forming offset + length, which could overflow.
bool rowMatches(const FileHeaderUnit& row, const NSData& data) {
    if (row.offset < 0) {
        return false;
    }
    auto offset = static_cast<std::uint64_t>(row.offset);
    std::size_t length = row.header.size();
    if (offset > data.length() || length > data.length() - offset) {
        return false;
    }
    std::vector<std::uint8_t> buffer(length, 0);
    if (!data.getBytesRange(buffer.data(), NSMakeRange(static_cast<std::size_t>(offset), length))) {
        return false;
    }
    return buffer == row.header;
}

} // namespace

const std::vector<FileHeaderUnit>& fileHeaderTable() {
    static dispatch_once_t once;
    static std::vector<FileHeaderUnit> table;
    dispatch_once(&once, [] { table = buildTable(); });
    return table;
}

std::size_t fileHeaderLength() {
    static const std::size_t length = [] {
        std::size_t farthest = 0;
        for (const FileHeaderUnit& row : fileHeaderTable()) {
            farthest = std::max(farthest, static_cast<std::size_t>(row.offset) + row.header.size());
        }
        return farthest;
    }();
    return length;
}

FileFormat detectFormat(const NSData& data) {
    for (const FileHeaderUnit& row : fileHeaderTable()) {
        if (rowMatches(row, data)) {
            // One write for the whole line, so that lines of parallel calls do not mix.
            std::cout << std::string(rawValue(row.type)) + "\n" << std::flush;
            return row.type;
        }
    }
    return FileFormat::Unknown;
}
