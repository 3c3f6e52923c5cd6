#include "platform/appkit/NSColor.h"
#include "platform/appkit/text/FontResolver.h"
#include "platform/appkit/text/NSFont.h"
#include "tests/appkit/FontconfigLeaks.h"

#include <gtest/gtest.h>

namespace {

// One row of the parameter table: a PostScript name and the family, weight and italic expected
// from it.
struct NameCase {
    const char* name;
    const char* family;
    int weight;
    bool italic;
};

class PostScriptNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PostScriptNameTest, StyleComesFromTheSuffix) {
    const NameCase& c = GetParam();
    zkv::FontRequest request = zkv::FontResolver::parsePostScriptName(c.name);
    EXPECT_EQ(request.family, c.family);
    EXPECT_EQ(request.weight, c.weight);
    EXPECT_EQ(request.italic, c.italic);
}

// 700 is bold, 300 light, 400 regular. "Noto-Sans" and "-Bold" are expected to stay whole as
// families at weight 400: Sans sets no style, and "-Bold" has no family before its hyphen.
INSTANTIATE_TEST_SUITE_P(Names, PostScriptNameTest,
                         ::testing::Values(NameCase{"Helvetica-Bold", "Helvetica", 700, false},
                                           NameCase{"Helvetica-BoldOblique", "Helvetica", 700, true},
                                           NameCase{"Helvetica", "Helvetica", 400, false},
                                           NameCase{"HelveticaNeue-Light", "HelveticaNeue", 300, false},
                                           NameCase{"Noto-Sans", "Noto-Sans", 400, false},
                                           NameCase{"-Bold", "-Bold", 400, false}));

TEST(NSFont, HelveticaBoldFindsABoldStandIn) {
    auto font = NSFont::fontWithNameSize("Helvetica-Bold", 24);
    ASSERT_NE(font, nullptr);
    if (font->familyName() != "Nimbus Sans" && font->familyName() != "Liberation Sans") {
        GTEST_SKIP() << "no Helvetica stand-in installed (found " << font->familyName() << ")";
    }
    EXPECT_TRUE(font->isBold());
    EXPECT_EQ(font->fontName(), "Helvetica-Bold");
    EXPECT_DOUBLE_EQ(font->pointSize(), 24);
    EXPECT_FALSE(font->descriptor().file.empty());
    auto regular = NSFont::fontWithNameSize("Helvetica", 24);
    ASSERT_NE(regular, nullptr);
    EXPECT_FALSE(regular->isBold());
    // Bold and regular must resolve to different font files.
    EXPECT_NE(regular->descriptor().file, font->descriptor().file);
}

TEST(NSFont, SystemFontsAndRefusedRequests) {
    EXPECT_FALSE(NSFont::systemFontOfSize(13)->isBold());
    // An empty name and sizes of zero or less give null instead of a font.
    EXPECT_EQ(NSFont::fontWithNameSize("", 12), nullptr);
    EXPECT_EQ(NSFont::fontWithNameSize("Helvetica", 0), nullptr);
    EXPECT_EQ(NSFont::fontWithNameSize("Helvetica", -3), nullptr);
}

TEST(NSColor, NamedColoursAndComponents) {
    struct Named {
        std::shared_ptr<NSColor> color;
        zkv::RGBA rgba;
    };
    for (const Named& named :
         {Named{NSColor::whiteColor(), {1, 1, 1, 1}}, Named{NSColor::blackColor(), {0, 0, 0, 1}},
          Named{NSColor::grayColor(), {0.5, 0.5, 0.5, 1}},
          Named{NSColor::lightGrayColor(), {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}},
          Named{NSColor::clearColor(), {0, 0, 0, 0}}, Named{NSColor::blueColor(), {0, 0, 1, 1}}}) {
        EXPECT_EQ(named.color->rgba(), named.rgba);
        // Each colour must survive the trip through its CGColor unchanged.
        EXPECT_EQ(zkv::RGBA::fromCGColor(named.color->CGColor()), named.rgba);
    }
    auto tint = NSColor::colorWithRedGreenBlueAlpha(19 / 255.0, 20 / 255.0, 20 / 255.0, 0.7);
    EXPECT_DOUBLE_EQ(tint->redComponent(), 19 / 255.0);
    EXPECT_DOUBLE_EQ(tint->alphaComponent(), 0.7);
    EXPECT_EQ(tint->colorSpace(), NSColor::Space::calibratedRGB);
    auto device = NSColor::colorWithDeviceRedGreenBlueAlpha(0.141, 0.141, 0.141, 0.5);
    EXPECT_EQ(device->colorSpace(), NSColor::Space::deviceRGB);
    EXPECT_DOUBLE_EQ(device->greenComponent(), 0.141);
    // Components are clamped to 0..1: a red of 2 reads back as 1.
    EXPECT_DOUBLE_EQ(NSColor::colorWithRedGreenBlueAlpha(2, -1, 0.5, 1)->redComponent(), 1);
    // The same Core Graphics colour every time: a layer may keep it.
    EXPECT_EQ(tint->CGColor(), tint->CGColor());
}

} // namespace
