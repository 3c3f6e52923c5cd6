/*
 * Maps each FileFormat to its name through a text table indexed by the case's ordinal. The reverse
 * direction is a linear search over the same table.
 */
#include "Core/Classes/FileFormat.h"

#include <array>
#include <cassert>

namespace {

constexpr std::array<std::string_view, 21> texts = {
    "Unknown",    "PNG",   "JPEG",    "GIF",    "WEBP",   "FLIF",      "CR2_1",
    "CR2_2",      "CR2_3", "TIFF_1",  "TIFF_2", "BMP",    "JXR",       "PSD",
    "HEICFamily", "HEIF",  "HEIFSeq", "HEIC_1", "HEIC_2", "HEICSeq_1", "HEICSeq_2",
};

// A case added after HEICSeq_2 without a text fails here at compile time. A case inserted
// elsewhere shifts the ordinals, so the table must follow the enum's order.
static_assert(static_cast<std::size_t>(FileFormat::HEICSeq_2) + 1 == texts.size());

} // namespace

std::string_view rawValue(FileFormat format) {
    auto ordinal = static_cast<std::size_t>(format);
    // An out-of-range value cast from an integer trips the assert in debug builds.
    assert(ordinal < texts.size());
    return texts[ordinal];
}

std::optional<FileFormat> fileFormatWithRawValue(std::string_view text) {
    // At most 21 exact, case-sensitive comparisons; the first equal text wins.
    for (std::size_t ordinal = 0; ordinal < texts.size(); ++ordinal) {
        if (texts[ordinal] == text) {
            return static_cast<FileFormat>(ordinal);
        }
    }
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& stream, FileFormat format) {
    return stream << rawValue(format);
}
