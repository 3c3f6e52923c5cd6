/*
 * Checks two pixel helpers on Qt images. drawImageFitted is run for four placements of a two-pixel
 * source on an 8 × 2 surface. Each case states whether the source pixels land one on one on device
 * pixels: exact cases must copy red and blue untouched, the others must blend them, and the
 * painter's smoothing hint must survive the call. clearPixels must zero only the part of a
 * rectangle that falls inside the image.
 */
#include "platform/appkit/qt/ImageBlits.h"

#include <gtest/gtest.h>

namespace {

using zkv::qt::clearPixels;
using zkv::qt::drawImageFitted;

// Two opaque pixels side by side: red, then blue.
QImage redThenBlue() {
    QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    return image;
}

struct FittedCase {
    const char* name;
    double ratio;  // the surface's device pixels a point
    QRectF target; // in points
    bool exact;    // whether the pixels land one on one
};

class DrawImageFittedTest : public ::testing::TestWithParam<FittedCase> {};

TEST_P(DrawImageFittedTest, CopiesExactlyWhatLandsOneOnOneAndSmoothsTheRest) {
    const FittedCase& fitted = GetParam();
    QImage surface(8, 2, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::black);
    surface.setDevicePixelRatio(fitted.ratio);
    QImage source = redThenBlue();
    {
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        drawImageFitted(painter, fitted.target, source, QRectF(source.rect()));
        EXPECT_TRUE(painter.testRenderHint(QPainter::SmoothPixmapTransform)) << "the hint comes back";
    }
    // Some pixel of the drawn row holds red and blue together only where it was smoothed.
    bool mixed = false;
    for (int x = 0; x < surface.width(); ++x) {
        QColor pixel = surface.pixelColor(x, 0);
        // Both channels above 20 means a blend, so a pure red pixel, a pure blue pixel or the
        // black fill does not count.
        mixed = mixed || (pixel.red() > 20 && pixel.blue() > 20);
    }
    EXPECT_EQ(mixed, !fitted.exact);
    if (fitted.exact) {
        // This is the target's left edge in device pixels. For the ratio-2 exact case it is 1.5 ×
        // 2 = 3, so red is expected at x 3 and blue at x 4, the target's 1-point width being 2
        // device pixels.
        int left = static_cast<int>(fitted.target.left() * fitted.ratio);
        EXPECT_EQ(surface.pixelColor(left, 0), QColor(Qt::red));
        EXPECT_EQ(surface.pixelColor(left + 1, 0), QColor(Qt::blue));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawImageFittedTest,
    ::testing::Values(FittedCase{"AtWholePixels", 1, QRectF(3, 0, 2, 1), true},
                      FittedCase{"AtWholeDevicePixelsOfARatioOfTwo", 2, QRectF(1.5, 0, 1, 0.5), true},
                      FittedCase{"Stretched", 1, QRectF(0, 0, 8, 1), false},
                      FittedCase{"HalfTheSizeAtARatioOfTwo", 2, QRectF(0, 0, 2, 0.5), false}),
    [](const ::testing::TestParamInfo<FittedCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ClearPixelsTest, ClearsTheAreaWithinTheImageAndNothingElse) {
    QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Clipped to columns 2–3 and rows 1–2, those pixels become 0, fully transparent, while the
    // rest stay white.
    clearPixels(image, QRect(2, 1, 5, 5)); // reaches past the right and bottom edges
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool cleared = x >= 2 && y >= 1;
            EXPECT_EQ(image.pixel(x, y), cleared ? 0u : qRgb(255, 255, 255)) << x << "," << y;
        }
    }
    clearPixels(image, QRect(-3, -3, 2, 2)); // wholly outside: nothing
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

} // namespace
