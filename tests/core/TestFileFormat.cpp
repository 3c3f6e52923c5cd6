/*
 * Tests FileFormat's text forms: `fileFormatWithRawValue` turns a case name into its case,
 * `rawValue` gives each of the 21 ordinals its name, and streaming a case prints that name.
 */
#include "Core/Classes/FileFormat.h"

#include <gtest/gtest.h>
#include <sstream>
#include <unordered_set>

namespace {

TEST(FileFormatTest, CaseFromText) {
    // Only exact, case-sensitive case names parse: lower case, a trailing space, the empty string
    // and "HEIC" (the only cases are HEIC_1 and HEIC_2) all give nullopt.
    const std::pair<const char*, std::optional<FileFormat>> cases[] = {
        {"PNG", FileFormat::PNG},
        {"HEICFamily", FileFormat::HEICFamily},
        {"HEICSeq_2", FileFormat::HEICSeq_2},
        {"Unknown", FileFormat::Unknown},
        {"png", std::nullopt},
        {"HEIC", std::nullopt},
        {"heicfamily", std::nullopt},
        {"PNG ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, format] : cases) {
        EXPECT_EQ(fileFormatWithRawValue(text), format) << text;
    }
}

TEST(FileFormatTest, EveryCaseHasItsOwnTextAndComesBackFromIt) {
    std::unordered_set<std::string_view> texts;
    std::unordered_set<FileFormat> formats;
    // HEICSeq_2 is the last case, so ordinals 0 through 20 cover all 21 cases; every name must be
    // distinct and must parse back to its own case.
    for (int ordinal = 0; ordinal <= static_cast<int>(FileFormat::HEICSeq_2); ++ordinal) {
        auto format = static_cast<FileFormat>(ordinal);
        EXPECT_TRUE(texts.insert(rawValue(format)).second) << rawValue(format);
        EXPECT_TRUE(formats.insert(format).second);
        EXPECT_EQ(fileFormatWithRawValue(rawValue(format)), format);
    }
    EXPECT_EQ(texts.size(), 21u);
    // Pins the ordinal, so reordering the cases fails here.
    EXPECT_EQ(static_cast<int>(FileFormat::HEICFamily), 14);
    EXPECT_EQ(rawValue(FileFormat::CR2_3), "CR2_3");
}

TEST(FileFormatTest, EachOrdinalHasItsCaseName) {
    const char* const names[] = {
        "Unknown",    "PNG",   "JPEG",    "GIF",    "WEBP",   "FLIF",      "CR2_1",
        "CR2_2",      "CR2_3", "TIFF_1",  "TIFF_2", "BMP",    "JXR",       "PSD",
        "HEICFamily", "HEIF",  "HEIFSeq", "HEIC_1", "HEIC_2", "HEICSeq_1", "HEICSeq_2",
    };
    for (int ordinal = 0; ordinal < 21; ++ordinal) {
        EXPECT_EQ(rawValue(static_cast<FileFormat>(ordinal)), names[ordinal]) << "ordinal " << ordinal;
    }
    std::ostringstream printed;
    printed << FileFormat::HEIC_2;
    EXPECT_EQ(printed.str(), "HEIC_2");
}

} // namespace
