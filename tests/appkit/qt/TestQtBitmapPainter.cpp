/*
 * Checks drawing into an NSImage through its focus. Paths, fill colours and text must reach the
 * image's pixels, and unlockFocus must clear the current graphics context. A focus taken on one
 * thread must not be the current context on another thread, whose drawing goes into its own image.
 */
#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/text/NSAttributedString.h"
#include "platform/appkit/text/NSFont.h"
#include "platform/cg/ImagePixels.h"
#include "platform/imageio/NSImage.h"
#include "tests/appkit/qt/QtTestApplication.h"

#include <array>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The image's pixel at a point (y up), straight RGBA.
std::array<int, 4> pixelAt(const NSImage& image, double x, double y) {
    const double scale = NSImage::backingScaleFactor;
    const std::vector<std::uint8_t> pixels = zkv::cg::copyRGBA(image.cgImage(), zkv::cg::AlphaForm::Straight);
    const auto width = static_cast<std::size_t>(image.size().width * scale);
    const auto height = static_cast<std::size_t>(image.size().height * scale);
    // Rows run top-down, so a point's y is flipped. At a scale of 2, point (10, 10) of a 40 × 20
    // image is row 39 − 20 = 19, column 20.
    const std::size_t at = (height - 1 - static_cast<std::size_t>(y * scale)) * width * 4 +
                           static_cast<std::size_t>(x * scale) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

// Draws a red square on the left, and a black "W" on the right, into a focused 40 × 20 image.
std::shared_ptr<NSImage> drawnImage() {
    auto image = NSImage::initWithSize(NSMakeSize(40, 20));
    image->lockFocus();
    NSColor::colorWithRedGreenBlueAlpha(1, 0, 0, 1)->setFill();
    NSBezierPath::bezierPathWithRect(NSMakeRect(0, 0, 20, 20))->fill();
    auto letter = NSAttributedString::initWithStringAttributes(
        "W", {{std::string(NSFontAttributeName), NSFont::systemFontOfSize(18)}});
    letter->drawInRect(NSRect{NSMakePoint(22, 0), letter->size()});
    image->unlockFocus();
    return image;
}

int inkOnTheRight(const NSImage& image) {
    int ink = 0;
    // Samples the centre of each half-point cell of the right half, 40 × 40 = 1600 samples,
    // counting those more than half opaque.
    for (double x = 20.25; x < 40; x += 0.5) {
        for (double y = 0.25; y < 20; y += 0.5) {
            ink += pixelAt(image, x, y)[3] > 128 ? 1 : 0;
        }
    }
    return ink;
}

TEST(QtBitmapPainter, PathsColoursAndTextDrawIntoAFocusedImage) {
    zkv::testing::qtTestApplication();
    auto image = drawnImage();
    EXPECT_EQ(pixelAt(*image, 10, 10), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_GT(inkOnTheRight(*image), 20);
    // The focus has gone with unlockFocus.
    EXPECT_EQ(NSGraphicsContext::currentContext(), nullptr);
}

TEST(QtBitmapPainter, TheFocusIsThisThreadsOnly) {
    zkv::testing::qtTestApplication();
    auto image = NSImage::initWithSize(NSMakeSize(10, 10));
    image->lockFocus();
    ASSERT_NE(NSGraphicsContext::currentContext(), nullptr);
    std::shared_ptr<NSImage> other;
    std::thread([&] {
        // A new thread starts with no current context, whatever focus this thread holds.
        EXPECT_EQ(NSGraphicsContext::currentContext(), nullptr);
        other = drawnImage();
    }).join();
    image->unlockFocus();
    EXPECT_EQ(pixelAt(*other, 10, 10), (std::array<int, 4>{255, 0, 0, 255}));
    // Nothing was drawn into this image, so it stays transparent even though the other thread drew
    // while this focus was held.
    EXPECT_EQ(pixelAt(*image, 5, 5)[3], 0);
}

} // namespace
