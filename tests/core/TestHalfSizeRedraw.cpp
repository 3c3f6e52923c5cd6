// The conversion's half-size redraw: half the size in points, every pixel of the picture kept.
#include "Core/Conversion/HalfSizeRedraw.h"
#include "platform/cg/ImagePixels.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The sides are in pixels, and the test also uses them as the picture's size in points.
struct RedrawCase {
    const char* name;
    std::size_t width;
    std::size_t height;
};

TEST(HalfSizeRedraw, HalvesThePointsAndKeepsEveryPixel) {
    const RedrawCase cases[] = {
        {"even sides", 6, 4},
        {"odd sides", 5, 3},
        {"one pixel", 1, 1},
    };
    for (const RedrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every pixel different, so that a shift, a flip or a scaled copy shows.
        Bytes rgb;
        // Every pixel gets its own colour; for example, i = 3 gives 35, 179, 220. The largest
        // case, 24 pixels, stays inside 0 to 255 with no wrap.
        for (std::size_t i = 0; i < c.width * c.height; ++i) {
            rgb.insert(rgb.end(),
                       {static_cast<std::uint8_t>(10 * i + 5), static_cast<std::uint8_t>(200 - 7 * i),
                        static_cast<std::uint8_t>(i % 2 == 0 ? 30 : 220)});
        }
        CGImageRef image = zkv::cg::createImage(rgb, c.width, c.height, kCGImageAlphaNone);
        // The size in points equals the size in pixels, so halving the points leaves two pixels
        // per point.
        const auto picture = NSImage::initWithCGImageSize(
            image, NSSize{static_cast<CGFloat>(c.width), static_cast<CGFloat>(c.height)});

        const auto half = zkv::redrawnAtHalfSize(*picture);
        ASSERT_NE(half, nullptr);
        // Odd sides give fractional points: 5 by 3 becomes 2.5 by 1.5.
        EXPECT_EQ(half->size().width, c.width * 0.5);
        EXPECT_EQ(half->size().height, c.height * 0.5);
        ASSERT_NE(half->cgImage(), nullptr);
        EXPECT_EQ(CGImageGetWidth(half->cgImage()), c.width);
        EXPECT_EQ(CGImageGetHeight(half->cgImage()), c.height);
        // Both images are compared as straight-alpha RGBA, byte for byte, so any resampling or
        // shift fails.
        EXPECT_EQ(zkv::cg::copyRGBA(half->cgImage(), zkv::cg::AlphaForm::Straight),
                  zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Straight));
        CGImageRelease(image);
    }
}

} // namespace
