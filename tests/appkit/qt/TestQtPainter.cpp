/*
 * Tests drawing through QtPainter. A compositor renders a 200 × 200 window with a black layer
 * background into a QImage, and the checks read pixels from it. Each case adds a DrawingView that
 * runs the test's own drawing. The cases cover where text is placed, the direction of a gradient,
 * a shadow's offset in flipped and unflipped views, a dark backdrop, stroke width, and a turned
 * sparse image drawn with a clip that must match drawing the whole picture.
 */
#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSGradient.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSShadow.h"
#include "platform/appkit/NSVisualEffectView.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/qt/Compositor.h"
#include "platform/appkit/qt/QtImages.h"
#include "platform/appkit/qt/QtPainter.h"
#include "platform/appkit/text/NSAttributedString.h"
#include "platform/appkit/text/NSFont.h"
#include "platform/appkit/text/NSMutableParagraphStyle.h"
#include "platform/cg/ImagePixels.h"
#include "tests/appkit/qt/QtTestApplication.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr double kSide = 200;

// A view whose drawing is the test's.
class DrawingView final : public NSView {
public:
    static std::shared_ptr<DrawingView> initWithFrame(NSRect frame, std::function<void(const NSView&)> draw) {
        auto view = construct<DrawingView>(frame);
        view->draw_ = std::move(draw);
        return view;
    }
    void drawRect(NSRect) override { draw_(*this); }
    bool isFlipped() const override { return flipped; }
    bool flipped = false;

private:
    // Lets NSObject's construct reach the constructors, which the using-declaration keeps private.
    friend class NSObject;
    using NSView::NSView;
    std::function<void(const NSView&)> draw_;
};

class QtPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        zkv::testing::qtTestApplication();
        window = NSWindow::initWithContentRectStyleMaskBackingDefer(
            NSMakeRect(0, 0, kSide, kSide), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
        // Anything left unpainted reads as black, so white or blue drawing stands out.
        window->contentView()->setWantsLayer(true);
        window->contentView()->layer()->setBackgroundColor(NSColor::blackColor()->CGColor());
    }

    std::shared_ptr<DrawingView> add(std::function<void(const NSView&)> draw) {
        auto view = DrawingView::initWithFrame(NSMakeRect(0, 0, kSide, kSide), std::move(draw));
        window->contentView()->addSubview(view);
        return view;
    }

    QImage render() { return compositor.renderWindowToImage(*window, 1, 0); }

    // The pixel at a point in window points, y up.
    static QColor at(const QImage& image, double x, double y) {
        // Turns y-up window points into image rows; for example y 140 becomes row 60.
        return image.pixelColor(static_cast<int>(x), static_cast<int>(kSide - y));
    }

    std::shared_ptr<NSWindow> window;
    zkv::qt::Compositor compositor;
};

TEST_F(QtPainterTest, CentredTextDrawsWhereTheLayoutMeasuresIt) {
    auto centred = NSMutableParagraphStyle::paragraphStyle();
    centred->setAlignment(NSTextAlignmentCenter);
    auto title = NSAttributedString::initWithStringAttributes(
        "QIRVO HEIC", {{std::string(NSForegroundColorAttributeName), NSColor::whiteColor()},
                       {std::string(NSFontAttributeName), NSFont::fontWithNameSize("Helvetica-Bold", 24)},
                       {std::string(NSParagraphStyleAttributeName), centred}});
    add([&](const NSView&) { title->drawInRect(NSMakeRect(0, 100, kSide, 40)); });
    QImage image = render();
    // The bounding box of every bright pixel starts empty, with left at the width and right at −1,
    // so a right still below 0 means nothing was drawn.
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).red() > 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, 0) << "no text drawn";
    double width = title->size().width;
    EXPECT_NEAR(right - left + 1, width, 4);
    EXPECT_NEAR(left, (kSide - width) / 2, 3);
    // Upright and inside its rectangle, from the top edge (y 140, row 60) down.
    EXPECT_GE(top, 60);
    EXPECT_LE(bottom, 100);
    // The glyphs must fill from near the rectangle's top, rows 60 to 70, and never go below row
    // 100; text drawn upside down or placed from the bottom would fail this.
    EXPECT_LT(top, 70);
}

TEST_F(QtPainterTest, GradientAtNinetyDegreesRisesFromStartToEnd) {
    add([](const NSView&) {
        NSGradient::initWithStartingColorEndingColor(NSColor::blackColor(), NSColor::whiteColor())
            ->drawInBezierPathAngle(*NSBezierPath::bezierPathWithRect(NSMakeRect(50, 50, 100, 100)), 90);
    });
    QImage image = render();
    // At 90 degrees the gradient runs from black at y 50 up to white at y 150, so the middle is
    // about 128. Equal values on the left and right show there is no sideways component.
    EXPECT_LT(at(image, 100, 52).red(), 20);
    EXPECT_GT(at(image, 100, 148).red(), 235);
    EXPECT_NEAR(at(image, 100, 100).red(), 128, 10);
    EXPECT_NEAR(at(image, 52, 100).red(), at(image, 148, 100).red(), 3);
}

TEST_F(QtPainterTest, ShadowFallsByItsOffsetInUnflippedUnits) {
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped view" : "unflipped view");
        if (!window->contentView()->subviews().empty()) {
            window->contentView()->subviews().back()->removeFromSuperview();
        }
        auto view = add([](const NSView&) {
            NSGraphicsContext::saveGraphicsState();
            auto shadow = NSShadow::shadow();
            shadow->setShadowColor(NSColor::whiteColor());
            // A shadow offset of (0, −10) means 10 points down in unflipped units, whichever way
            // the view is flipped.
            shadow->setShadowOffset(NSMakeSize(0, -10));
            shadow->set();
            NSColor::colorWithRedGreenBlueAlpha(0, 0, 1, 1)->setFill();
            NSBezierPath::bezierPathWithRect(NSMakeRect(80, 80, 40, 40))->fill();
            NSGraphicsContext::restoreGraphicsState();
            // After the restore, no shadow.
            NSBezierPath::bezierPathWithRect(NSMakeRect(10, 150, 20, 20))->fill();
        });
        view->flipped = flipped;
        QImage image = render();
        // The square stands on the same pixels either way; its shadow falls 10 points down on screen.
        EXPECT_GT(at(image, 100, 75).red(), 200);
        EXPECT_LT(at(image, 100, 125).red(), 20);
        // The small box drawn after the restore casts nothing under it.
        double underBox = flipped ? 200 - 175 : 145;
        EXPECT_LT(at(image, 20, underBox).red(), 20);
        // The blue fill is drawn over its own shadow.
        EXPECT_GT(at(image, 100, 100).blue(), 200);
    }
}

TEST_F(QtPainterTest, DarkBackdropIsTranslucentDarkGrey) {
    window->contentView()->layer()->setBackgroundColor(NSColor::whiteColor()->CGColor());
    auto backdrop = NSVisualEffectView::initWithFrame(NSMakeRect(0, 0, kSide, kSide));
    backdrop->setMaterial(NSVisualEffectMaterialDark);
    window->contentView()->addSubview(backdrop);
    QColor pixel = at(render(), 100, 100);
    EXPECT_LT(pixel.red(), 90);
    // The dark material over a white background must come out dark grey, not black.
    EXPECT_GT(pixel.red(), 20); // the white shows through a little
}

TEST_F(QtPainterTest, StrokeUsesThePathsWidth) {
    add([](const NSView&) {
        auto line = NSBezierPath::bezierPath();
        line->moveToPoint(NSMakePoint(20, 100));
        line->lineToPoint(NSMakePoint(180, 100));
        line->setLineWidth(10);
        NSColor::whiteColor()->setStroke();
        line->stroke();
    });
    QImage image = render();
    // A width of 10 centred on y 100 covers y 95 to 105, so y 104 is inside and y 107 outside. The
    // line starts at x 20, and x 15 stays black because the ends are not extended.
    EXPECT_GT(at(image, 100, 104).red(), 200);
    EXPECT_LT(at(image, 100, 107).red(), 20);
    EXPECT_LT(at(image, 15, 100).red(), 20); // butt ends
}

// A ring in a square picture, transparent inside and out, as the loop artwork is.
CGImageRef sparseRing(int side) {
    // Opaque pixels lie only between 0.8 and 0.95 of the half-side from the centre; their red
    // follows x, their blue follows y and their green is 200. Everything else is fully
    // transparent.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side * 4), 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            double radius = std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0) / (side / 2.0);
            if (radius > 0.8 && radius < 0.95) {
                std::uint8_t* p = &rgba[static_cast<std::size_t>((y * side + x) * 4)];
                p[0] = static_cast<std::uint8_t>(x * 255 / side);
                p[1] = 200;
                p[2] = static_cast<std::uint8_t>(y * 255 / side);
                p[3] = 255;
            }
        }
    }
    return zkv::cg::createImage(std::move(rgba), side, side, kCGImageAlphaLast);
}

TEST(QtPainterImageTest, ASparsePictureTurnedDrawsWhatTheWholePictureDraws) {
    zkv::testing::qtTestApplication();
    CGImageRef ring = sparseRing(96);
    // The cache must find a visible area for the ring, or the clipped path would not be the one
    // tested.
    ASSERT_TRUE(zkv::qt::QtImages::shared().visibleAreaOf(ring));
    // Smaller than the picture and moved, so the clip's placement shows.
    CGRect destination = CGRectMake(4, 6, 72, 72);
    // Both routes draw under the same translate, rotate and translate. One goes through
    // QtPainter::drawImage, and the other draws the whole converted picture straight with
    // QPainter.
    auto drawTurned = [&](bool throughQtPainter) {
        QImage surface(120, 120, QImage::Format_ARGB32_Premultiplied);
        surface.fill(Qt::black);
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(60, 60);
        painter.rotate(33);
        painter.translate(-40, -42);
        if (throughQtPainter) {
            zkv::qt::QtPainter(painter, 1)
                .drawImage(ring, destination, CGRectZero, NSCompositingOperationSourceOver, 1);
        } else {
            painter.drawImage(QRectF(4, 6, 72, 72), zkv::qt::QtImages::shared().imageOf(ring));
        }
        return surface;
    };
    QImage clipped = drawTurned(true);
    QImage whole = drawTurned(false);
    int shown = 0;
    int largestDifference = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            QColor a = clipped.pixelColor(x, y);
            QColor b = whole.pixelColor(x, y);
            shown += b.green() > 0;
            largestDifference = std::max({largestDifference, std::abs(a.red() - b.red()),
                                          std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        }
    }
    // Green above zero marks ring pixels, so more than 800 of them shows the picture really was
    // drawn.
    EXPECT_GT(shown, 800);
    // The clipped draw takes another of the raster engine's paths, which rounds a smoothed
    // edge by a few levels; a misplaced clip would cut whole parts of the ring away.
    EXPECT_LE(largestDifference, 16);
    CGImageRelease(ring);
}

} // namespace
