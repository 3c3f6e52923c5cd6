// The image formats that the signature table tells apart; each case's text is its own name.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

// The ordinal of a case is its position below; equality and std::hash go by it.
enum class FileFormat {
    Unknown,
    PNG,
    JPEG,
    GIF,
    WEBP,
    FLIF,
    CR2_1,
    CR2_2,
    CR2_3,
    TIFF_1,
    TIFF_2,
    BMP,
    JXR,
    PSD,
    HEICFamily,
    HEIF,
    HEIFSeq,
    HEIC_1,
    HEIC_2,
    HEICSeq_1,
    HEICSeq_2,
};

// The text of a case: its name, spelled exactly ("HEICFamily").
std::string_view rawValue(FileFormat format);

// The case whose text is exactly `text` (same letters, same case), or none.
std::optional<FileFormat> fileFormatWithRawValue(std::string_view text);

std::ostream& operator<<(std::ostream& stream, FileFormat format);
