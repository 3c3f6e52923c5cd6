/*
 * Tests how an optional format string maps to a bitmap file type and a file extension. Only the
 * exact text "png" gives PNG; every other text, and no format at all, gives JPEG. The extension is
 * the text as given, or "jpeg" when there is none.
 */
#include "Core/Conversion/OutputFormat.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

struct FormatCase {
    std::optional<std::string> format;
    NSBitmapImageFileType type;
    std::string extension;
};

TEST(OutputFormatTest, EachFormatGivesItsFileTypeAndExtension) {
    const FormatCase cases[] = {
        {"png", NSBitmapImageFileTypePNG, "png"},
        {"jpeg", NSBitmapImageFileTypeJPEG, "jpeg"},
        // Only the exact text "png" is PNG; anything else is written as JPEG under its own extension.
        {"PNG", NSBitmapImageFileTypeJPEG, "PNG"},
        {"gif", NSBitmapImageFileTypeJPEG, "gif"},
        {std::nullopt, NSBitmapImageFileTypeJPEG, "jpeg"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format.value_or("(none)"));
        EXPECT_EQ(zkv::fileTypeForFormat(c.format), c.type);
        EXPECT_EQ(zkv::extensionForFormat(c.format), c.extension);
    }
}

// formatOfTitle lower-cases a pop-up title. isKnownOutputFormat is case-sensitive, so "PNG" is not
// known, though formatOfTitle("PNG") is. Both defaultOutputFormat and intakeFormat must be known
// formats.
TEST(OutputFormatTest, TheKnownFormatsAreThePopUpsTitlesLowerCased) {
    EXPECT_EQ(zkv::knownOutputFormats(), (std::vector<std::string>{"jpeg", "png"}));
    EXPECT_EQ(zkv::formatOfTitle("JPEG"), "jpeg");
    EXPECT_EQ(zkv::formatOfTitle("PNG"), "png");
    EXPECT_TRUE(zkv::isKnownOutputFormat(zkv::defaultOutputFormat));
    EXPECT_TRUE(zkv::isKnownOutputFormat(zkv::intakeFormat));
    EXPECT_FALSE(zkv::isKnownOutputFormat("PNG"));
    EXPECT_FALSE(zkv::isKnownOutputFormat("tiff"));
}

} // namespace
