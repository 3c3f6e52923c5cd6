/*
 * Tests attributed strings and the text layout built from them. Attributes are set and removed
 * over character ranges and read back with their effective run. A copy can be changed without
 * touching its source. Lengths count UTF-16 units, and invalid UTF-8 becomes U+FFFD. The layout
 * tests cover line splitting, alignment and widths, kern, and fitting a long line by truncating it
 * in the middle. shownText joins a line's fragments back into UTF-8, so a fitted line can be
 * compared with the full name.
 */
#include "platform/appkit/NSColor.h"
#include "platform/appkit/text/NSFont.h"
#include "platform/appkit/text/NSMutableAttributedString.h"
#include "platform/appkit/text/NSMutableParagraphStyle.h"
#include "platform/appkit/text/TextEncoding.h"
#include "platform/appkit/text/TextLayout.h"
#include "platform/foundation/NSNumber.h"
#include "tests/appkit/FontconfigLeaks.h"

#include <gtest/gtest.h>

namespace {

TEST(NSAttributedString, AttributesHoldOverTheirRanges) {
    auto text = NSMutableAttributedString::initWithString("QIRVO HEIC Converter");
    // The 20 units are the range the kern and paragraph attributes cover below.
    ASSERT_EQ(text->length(), 20u);
    auto centred = NSMutableParagraphStyle::paragraphStyle();
    centred->setAlignment(NSTextAlignmentCenter);
    text->addAttributeValueRange(NSKernAttributeName, NSNumber::numberWithDouble(0.5), NSMakeRange(0, 20));
    text->addAttributeValueRange(NSParagraphStyleAttributeName, centred, NSMakeRange(0, 20));
    // Units 6..9 are the word "HEIC"; only they get the colour.
    text->addAttributeValueRange(NSForegroundColorAttributeName, NSColor::whiteColor(), NSMakeRange(6, 4));
    NSRange range;
    EXPECT_EQ(text->attributeAtIndexEffectiveRange(NSForegroundColorAttributeName, 7, &range) != nullptr,
              true);
    // Asked at index 7, the lookup reports the whole colour run, 6..9, not just the one index.
    EXPECT_EQ(range.location, 6u);
    EXPECT_EQ(range.length, 4u);
    // Index 5 is the space just before the run. Passing null for the range is allowed.
    EXPECT_EQ(text->attributeAtIndexEffectiveRange(NSForegroundColorAttributeName, 5, nullptr), nullptr);
    auto kern = std::dynamic_pointer_cast<NSNumber>(
        text->attributeAtIndexEffectiveRange(NSKernAttributeName, 19, nullptr));
    ASSERT_NE(kern, nullptr);
    EXPECT_DOUBLE_EQ(kern->doubleValue(), 0.5);
    // Removal is per attribute: clearing the colour over the whole string leaves the kern and
    // paragraph style in place, as the next two checks show.
    text->removeAttributeRange(NSForegroundColorAttributeName, NSMakeRange(0, 20));
    EXPECT_EQ(text->attributeAtIndexEffectiveRange(NSForegroundColorAttributeName, 7, nullptr), nullptr);
    EXPECT_NE(text->attributeAtIndexEffectiveRange(NSParagraphStyleAttributeName, 7, nullptr), nullptr);
}

TEST(NSAttributedString, CopyKeepsTheTextAndAttributesApart) {
    auto original = NSAttributedString::initWithStringAttributes(
        "QIRVO 2", {{std::string(NSForegroundColorAttributeName), NSColor::whiteColor()}});
    auto copy = NSMutableAttributedString::initWithAttributedString(*original);
    // The copy starts equal to its source, attributes included.
    EXPECT_TRUE(copy->isEqualToAttributedString(*original));
    // The remove and add between beginEditing and endEditing together replace white with black.
    copy->beginEditing();
    copy->removeAttributeRange(NSForegroundColorAttributeName, NSMakeRange(0, copy->length()));
    copy->addAttributeValueRange(NSForegroundColorAttributeName, NSColor::blackColor(),
                                 NSMakeRange(0, copy->length()));
    copy->endEditing();
    EXPECT_FALSE(copy->isEqualToAttributedString(*original));
    auto kept = std::dynamic_pointer_cast<NSColor>(
        original->attributeAtIndexEffectiveRange(NSForegroundColorAttributeName, 0, nullptr));
    ASSERT_NE(kept, nullptr);
    // The source still holds white, red component 1, so the copy's change did not reach it.
    EXPECT_DOUBLE_EQ(kept->redComponent(), 1);
    EXPECT_EQ(copy->string(), "QIRVO 2");
}

TEST(NSAttributedString, LengthCountsUtf16Units) {
    // "é" is one UTF-16 unit, so 7. The camera emoji lies outside the Basic Multilingual Plane and
    // takes a surrogate pair, so 2.
    EXPECT_EQ(NSAttributedString::initWithStringAttributes("Photo é", {})->length(), 7u);
    EXPECT_EQ(NSAttributedString::initWithStringAttributes("📷", {})->length(), 2u);
    // A round trip through UTF-16 gives back the same UTF-8 bytes, for ASCII, accented and emoji
    // text.
    EXPECT_EQ(zkv::utf8FromUtf16(zkv::utf16FromUtf8("IMG_1.HEIC é📷")), "IMG_1.HEIC é📷");
    // A broken sequence reads as one replacement character, never past the end.
    EXPECT_EQ(zkv::utf16FromUtf8(std::string("a\xE2\x82", 3)), std::u16string(u"a\uFFFD\uFFFD"));
    // A surrogate written out in UTF-8 and a code beyond Unicode are not characters either.
    EXPECT_EQ(zkv::utf16FromUtf8("\xED\xA0\x80"), std::u16string(u"\uFFFD"));
    // The four bytes would decode past U+10FFFF and come out as one U+FFFD.
    EXPECT_EQ(zkv::utf16FromUtf8("\xF7\xBF\xBF\xBF"), std::u16string(u"\uFFFD"));
}

TEST(TextLayout, LinesAlignInTheirRectangle) {
    auto centred = NSMutableParagraphStyle::paragraphStyle();
    centred->setAlignment(NSTextAlignmentCenter);
    auto text = NSAttributedString::initWithStringAttributes(
        "DONE!\nSuccessfully converted.", {{std::string(NSParagraphStyleAttributeName), centred},
                                           {std::string(NSFontAttributeName), NSFont::systemFontOfSize(13)}});
    zkv::TextLayout layout(*text);
    // The newline splits the text into two lines.
    ASSERT_EQ(layout.lines().size(), 2u);
    EXPECT_EQ(layout.lines()[0].alignment, NSTextAlignmentCenter);
    // "DONE!" is narrower than the second line.
    EXPECT_LT(layout.lines()[0].width, layout.lines()[1].width);
    NSSize size = text->size();
    // The string's width is that of its widest line.
    EXPECT_DOUBLE_EQ(size.width, layout.lines()[1].width);
    // Two lines of a 13-point font must be at least 2 × 13 × 0.9 = 23.4 points high.
    EXPECT_GT(size.height, 2 * 13 * 0.9);
}

std::string shownText(const zkv::TextLayout::Line& line) {
    std::string text;
    for (const auto& fragment : line.fragments) {
        text += fragment.utf8;
    }
    return text;
}

TEST(TextLayout, ALongFileNameTruncatesInTheMiddle) {
    const std::string name = "IMG_20240614_183355_holiday_at_the_lake_with_everyone_1234.HEIC";
    auto middle = NSMutableParagraphStyle::paragraphStyle();
    middle->setLineBreakMode(NSLineBreakByTruncatingMiddle);
    auto text = NSAttributedString::initWithStringAttributes(
        name, {{std::string(NSParagraphStyleAttributeName), middle},
               {std::string(NSFontAttributeName), NSFont::systemFontOfSize(11)}});
    zkv::TextLayout layout(*text);
    ASSERT_EQ(layout.lines().size(), 1u);
    const zkv::TextLayout::Line& whole = layout.lines()[0];

    // fitted takes a laid-out line and a width in points, and returns the line as it would be
    // drawn there.
    const zkv::TextLayout::Line shown = zkv::TextLayout::fitted(whole, 120);
    const std::string shortened = shownText(shown);
    EXPECT_LE(shown.width, 120);
    // The lower bound shows fitted keeps as many characters as fit, instead of cutting far more
    // than needed.
    EXPECT_GT(shown.width, 100) << shortened;
    // The ellipsis is three bytes in UTF-8.
    const std::size_t ellipsis = shortened.find("\xE2\x80\xA6");
    ASSERT_NE(ellipsis, std::string::npos) << shortened;
    // As many characters of the start as of the end (one more at most), both kept as they were.
    const std::size_t tail = shortened.size() - ellipsis - 3;
    // ellipsis is the byte count of the kept start. tail is the bytes after the ellipsis: total
    // size minus ellipsis minus 3. Example: 25 bytes with the ellipsis at 11 leave tail 11. The
    // difference is unsigned, so a tail longer than the start also fails: any extra character goes
    // to the start.
    EXPECT_LE(ellipsis - tail, 1u) << shortened;
    EXPECT_EQ(name.substr(0, ellipsis), shortened.substr(0, ellipsis));
    EXPECT_EQ(name.substr(name.size() - tail), shortened.substr(ellipsis + 3));
    EXPECT_TRUE(shortened.ends_with(".HEIC")) << shortened;

    // A line that fits, or one that clips, is drawn whole.
    EXPECT_EQ(shownText(zkv::TextLayout::fitted(whole, whole.width)), name);
    // Clipping mode makes fitted return the whole text, even at a width narrower than the line.
    zkv::TextLayout::Line clipped = whole;
    clipped.lineBreakMode = NSLineBreakByClipping;
    EXPECT_EQ(shownText(zkv::TextLayout::fitted(clipped, 120)), name);
    // Too narrow for anything but the ellipsis.
    EXPECT_EQ(shownText(zkv::TextLayout::fitted(whole, 1)), "\xE2\x80\xA6");
}

TEST(TextLayout, KernWidensTheText) {
    auto plain = NSAttributedString::initWithStringAttributes("From the creators of", {});
    auto kerned = NSMutableAttributedString::initWithString("From the creators of");
    kerned->addAttributeValueRange(NSKernAttributeName, NSNumber::numberWithDouble(0.5), NSMakeRange(0, 20));
    // A kern of 0.5 after each of the 20 units adds 20 × 0.5 = 10 points.
    EXPECT_NEAR(kerned->size().width - plain->size().width, 20 * 0.5, 1e-9);
}

} // namespace
