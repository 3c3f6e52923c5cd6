// Text on a system where fontconfig finds no font: this program runs with an empty font
// configuration, so it must not share a process with tests that need real fonts.
#include "platform/appkit/text/NSAttributedString.h"
#include "platform/appkit/text/NSFont.h"
#include "tests/TemporaryFolder.h"
#include "tests/appkit/FontconfigLeaks.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

TEST(TextLayout, TextWithoutAFontAttributeIsMeasuredWhenNoFontIsInstalled) {
    const zkv::test::TemporaryFolder folder("no-fonts");
    const std::filesystem::path config = folder / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    // Before the first font lookup of the process: fontconfig reads its configuration once.
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    ASSERT_EQ(NSFont::fontWithNameSize("Helvetica", 12), nullptr) << "fonts were found after all";

    auto text = NSAttributedString::initWithStringAttributes("Drop HEIC files", {});
    NSSize size = text->size();
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
}

} // namespace
