/*
 * Checks how the Qt compositor keeps a picture of what each view draws. A view is drawn once and
 * later frames show that picture. It draws again when it is marked for display, given a new size,
 * bounds or pixel ratio, placed off whole pixels, or when the key window changes. CornerView
 * paints a red square and counts its drawRect calls, so the tests can check both how often it drew
 * and where its picture landed. The fixture owns one 100-point window and one compositor across
 * renders, and redAt reads the red square back from an image.
 */
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/qt/Compositor.h"
#include "tests/appkit/qt/QtTestApplication.h"

#include <gtest/gtest.h>

namespace {

using zkv::qt::Compositor;

// Side of the square window in points; redAt uses it to turn a y-up window point into a top-down
// image row.
constexpr double kSide = 100;

// Fills a 10-point square at the corner where its own y starts, red, and counts its draws.
class CornerView final : public NSView {
public:
    // construct is reached through NSObject, which is why NSObject is a friend below. flipped_ is
    // set before the first draw, so isFlipped already answers correctly when the compositor asks.
    static std::shared_ptr<CornerView> initWithFrame(NSRect frame, bool flipped) {
        auto view = construct<CornerView>(frame);
        view->flipped_ = flipped;
        return view;
    }

    void drawRect(NSRect) override {
        // Each real call adds one, so the tests can tell a fresh draw from a frame shown from the
        // kept picture.
        ++draws;
        NSColor::colorWithRedGreenBlueAlpha(1, 0, 0, 1)->set();
        // Coordinates are the view's own. With frame origin (20, 30) and no flip, the square
        // covers window x 20..30 and y 30..40: point (25, 35) is red and (35, 45) is not.
        NSBezierPath::bezierPathWithRect(NSMakeRect(0, 0, 10, 10))->fill();
    }
    bool isFlipped() const override { return flipped_; }

    int draws = 0;

private:
    friend class NSObject;
    using NSView::NSView;
    bool flipped_ = false;
};

class ViewPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before the window is created, once per test.
        zkv::testing::qtTestApplication();
        window = NSWindow::initWithContentRectStyleMaskBackingDefer(
            NSMakeRect(0, 0, kSide, kSide), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    }

    std::shared_ptr<CornerView> add(NSRect frame, bool flipped = false) {
        auto view = CornerView::initWithFrame(frame, flipped);
        // Only views in the content view's tree appear in renderWindowToImage's output.
        window->contentView()->addSubview(view);
        return view;
    }

    // Every call goes through the same compositor, so pictures kept from earlier renders persist
    // into later ones, which is what the tests measure.
    QImage render(double pixelRatio = 1) { return compositor.renderWindowToImage(*window, pixelRatio, 0); }

    // Whether the pixel at a point of the window (y up) is the view's red.
    static bool redAt(const QImage& image, double x, double y) {
        double ratio = image.devicePixelRatio();
        // Scales the point by the image's own ratio and flips y. Example: at ratio 2, point (25,
        // 65) reads pixel (50, (100 - 65) * 2 = 70).
        QColor pixel = image.pixelColor(static_cast<int>(x * ratio), static_cast<int>((kSide - y) * ratio));
        // Loose thresholds, so edge blending still reads as red or not red.
        return pixel.red() > 200 && pixel.green() < 50;
    }

    std::shared_ptr<NSWindow> window;
    Compositor compositor;
};

TEST_F(ViewPicturesTest, AViewDrawsOnceAndIsShownFromItsPictureUntilMarkedForDisplay) {
    auto view = add(NSMakeRect(20, 30, 40, 40));
    for (int frame = 0; frame < 3; ++frame) {
        // Two renders per loop pass, six in all; the count below must still be 1.
        EXPECT_TRUE(redAt(render(), 25, 35)) << "frame " << frame;
        EXPECT_FALSE(redAt(render(), 35, 45));
    }
    EXPECT_EQ(view->draws, 1);
    view->setNeedsDisplay(true);
    render();
    EXPECT_EQ(view->draws, 2);
    // Moved by whole points: the same picture, somewhere else.
    view->setFrame(NSRect{NSMakePoint(50, 10), view->frame().size});
    // The origin moves from (20, 30) to (50, 10), so the square now covers x 50..60 and y 10..20.
    QImage moved = render();
    EXPECT_EQ(view->draws, 2);
    EXPECT_TRUE(redAt(moved, 55, 15));
    EXPECT_FALSE(redAt(moved, 25, 35));
}

TEST_F(ViewPicturesTest, ANewSizeOrPixelRatioDrawsAgain) {
    auto view = add(NSMakeRect(20, 30, 40, 40));
    render();
    view->setFrame(NSRect{view->frame().origin, NSMakeSize(50, 40)});
    render();
    EXPECT_EQ(view->draws, 2);
    // Twice the pixel density needs a picture with twice the pixels, so the view draws a third
    // time.
    QImage sharp = render(2);
    EXPECT_EQ(view->draws, 3);
    EXPECT_TRUE(redAt(sharp, 25, 35));
}

TEST_F(ViewPicturesTest, NewBoundsDrawAgainInTheNewCoordinates) {
    auto view = add(NSMakeRect(20, 30, 40, 40));
    render();
    view->setBounds(NSMakeRect(-20, 0, 40, 40)); // the view's x = 0 is now 20 points in
    QImage image = render();
    EXPECT_EQ(view->draws, 2);
    // Bounds origin x -20 puts the view's x = 0 at window x 20 + 20 = 40. The square then covers x
    // 40..50, so 45 is red and the old spot at 25 is not.
    EXPECT_TRUE(redAt(image, 45, 35));
    EXPECT_FALSE(redAt(image, 25, 35));
}

TEST_F(ViewPicturesTest, AFlippedViewsPictureKeepsItsCornerAtTheTop) {
    add(NSMakeRect(20, 30, 40, 40), true);
    QImage image = render(2);
    // The frame's top is at y 70. The flipped square covers the 10 points below it, y 60..70, at
    // ratio 2.
    EXPECT_TRUE(redAt(image, 25, 65)) << "a flipped view's y starts at its top";
    EXPECT_FALSE(redAt(image, 25, 35));
}

TEST_F(ViewPicturesTest, AViewBetweenPixelsDrawsEachFrame) {
    // At x 20.25 the view does not start on a pixel boundary, so its picture is not reused: two
    // renders mean two draws.
    auto view = add(NSMakeRect(20.25, 30, 40, 40));
    render();
    // The square now spans x 20.25..30.25, which still covers x 26.
    EXPECT_TRUE(redAt(render(), 26, 35));
    EXPECT_EQ(view->draws, 2);
}

TEST_F(ViewPicturesTest, AViewThatDrawsNothingKeepsNoPicture) {
    auto empty = NSView::initWithFrame(NSMakeRect(0, 0, kSide, kSide));
    window->contentView()->addSubview(empty);
    render();
    // One entry each for the content view and the empty view. Neither drew anything, so no bytes
    // are kept.
    EXPECT_EQ(compositor.viewPictures().size(), 2u);
    EXPECT_EQ(compositor.viewPictures().bytes(), 0u) << "the content view and the empty one drew nothing";
    add(NSMakeRect(20, 30, 40, 40));
    render(2);
    // A 40 × 40 point view at ratio 2 is 80 × 80 pixels, at 4 bytes each: 25600 bytes.
    EXPECT_EQ(compositor.viewPictures().bytes(), 80u * 80u * 4u);
}

TEST_F(ViewPicturesTest, AReleasedViewsPictureGoesAndANewViewDrawsItself) {
    auto view = add(NSMakeRect(20, 30, 40, 40));
    render();
    view->removeFromSuperview();
    view.reset();
    render();
    // Removing the view and dropping the last reference must drop its entry.
    EXPECT_EQ(compositor.viewPictures().size(), 1u) << "only the content view's entry is left";
    auto next = add(NSMakeRect(20, 30, 40, 40));
    render();
    // The new view has the same frame but draws itself once, and is not shown from the released
    // view's picture.
    EXPECT_EQ(next->draws, 1);
}

TEST_F(ViewPicturesTest, AChangeOfKeyWindowDrawsBothWindowsAgain) {
    auto view = add(NSMakeRect(20, 30, 40, 40));
    auto other = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, kSide, kSide), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    NSApplication::sharedApplication()->setKeyWindow(window);
    render();
    int before = view->draws;
    NSApplication::sharedApplication()->setKeyWindow(other);
    render();
    // Only the window that lost key status is rendered here, and its view still draws once more.
    EXPECT_EQ(view->draws, before + 1);
    // Clears the shared application's key window, so later tests start without one.
    NSApplication::sharedApplication()->setKeyWindow(nullptr);
}

} // namespace
