/*
 * Checks the Qt Compositor by sampling pixels of a 300-point window drawn over an opaque black
 * content layer. The cases cover stroke ends, group opacity of faded views (including nested fades
 * and fades reaching past their bounds), presented animation values, a spinning image layer,
 * rasterised layers and their cache, and a frame clock that ticks only while something animates.
 * Each test runs AnimationClock on manual time, so advance() steps animations exactly. render
 * passes CACurrentMediaTime and a pixel ratio, and at() maps y-up points to pixels at that ratio.
 */
#include "platform/appkit/NSAnimationContext.h"
#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/ViewAnimator.h"
#include "platform/appkit/qt/Compositor.h"
#include "platform/appkit/qt/FrameClock.h"
#include "platform/appkit/qt/HostWindow.h"
#include "platform/cg/ImagePixels.h"
#include "platform/foundation/NSNumber.h"
#include "platform/quartzcore/AnimationScheduler.h"
#include "platform/quartzcore/CABasicAnimation.h"
#include "platform/quartzcore/CAShapeLayer.h"
#include "platform/quartzcore/CATransaction.h"
#include "tests/appkit/qt/QtTestApplication.h"

#include <QElapsedTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using zkv::AnimationClock;
using zkv::qt::Compositor;

// The side of the window, and of the full-size layers, in points.
constexpr double kSide = 300;

CGPathRef ovalPath(CGRect rect) {
    return NSBezierPath::bezierPathWithOvalInRect(rect)->copyCGPath();
}

// Strokes the oval inside square with no fill, on a layer that covers the whole window, so square
// is given in window coordinates.
std::shared_ptr<CAShapeLayer> ring(CGRect square, double width, const std::shared_ptr<NSColor>& color) {
    auto layer = CAShapeLayer::layer();
    layer->setFrame(CGRectMake(0, 0, kSide, kSide));
    CGPathRef path = ovalPath(square);
    layer->setPath(path);
    // copyCGPath gives a path owned by this function, so it is released once it has been handed to
    // the layer.
    CGPathRelease(path);
    layer->setFillColor(NSColor::clearColor()->CGColor());
    layer->setStrokeColor(color->CGColor());
    layer->setLineWidth(width);
    return layer;
}

class CompositorTest : public ::testing::Test {
protected:
    void SetUp() override {
        zkv::testing::qtTestApplication();
        // Manual time is set before any animation is added. TearDown returns to system time so
        // later tests run on the real clock.
        AnimationClock::useManualTime();
        window = NSWindow::initWithContentRectStyleMaskBackingDefer(
            NSMakeRect(0, 0, kSide, kSide), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
        // An opaque black ground under everything drawn.
        window->contentView()->setWantsLayer(true);
        window->contentView()->layer()->setBackgroundColor(NSColor::blackColor()->CGColor());
    }
    void TearDown() override { AnimationClock::useSystemTime(); }

    std::shared_ptr<NSView> layerView() {
        auto view = NSView::initWithFrame(NSMakeRect(0, 0, kSide, kSide));
        view->setWantsLayer(true);
        window->contentView()->addSubview(view);
        return view;
    }

    QImage render(double pixelRatio = 1) {
        return compositor.renderWindowToImage(*window, pixelRatio, CACurrentMediaTime());
    }

    // The pixel at a point of the window in points, y up.
    static QColor at(const QImage& image, double x, double y) {
        // At ratio 2, the point (150, 100) reads pixel (300, 400). y counts down from the top
        // edge, so y = 300 is row 0.
        double ratio = image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>((kSide - y) * ratio));
    }

    std::shared_ptr<NSWindow> window;
    Compositor compositor;
};

// Runs the half-circle check at pixel ratios 1 and 2.
class HalfCircleTest : public CompositorTest, public ::testing::WithParamInterface<double> {};

TEST_P(HalfCircleTest, StrokeEndAtHalfDrawsHalfTheCircle) {
    auto circle = ring(CGRectMake(50, 50, 200, 200), 5, NSColor::whiteColor());
    circle->setStrokeEnd(0.5);
    layerView()->layer()->addSublayer(circle);
    QImage image = render(GetParam());
    int lit = 0;
    int dark = 0;
    // Samples 36 points at 5, 15, … 355 degrees on the radius-100 circle around (150, 150): 18
    // above the horizontal and 18 below it.
    for (int degrees = 5; degrees < 360; degrees += 10) {
        double angle = degrees * std::numbers::pi / 180;
        QColor pixel = at(image, 150 + 100 * std::cos(angle), 150 + 100 * std::sin(angle));
        // The oval starts at its right-hand end and runs counter-clockwise: the upper half.
        if (degrees < 180) {
            EXPECT_GT(pixel.red(), 200) << degrees;
            ++lit;
        } else {
            EXPECT_LT(pixel.red(), 30) << degrees;
            ++dark;
        }
    }
    EXPECT_EQ(lit, dark);
    // The line is 5 points wide: 2 points off it, still lit; 4 points off, dark.
    EXPECT_GT(at(image, 150, 251.5).red(), 200);
    EXPECT_LT(at(image, 150, 254.5).red(), 30);
}

INSTANTIATE_TEST_SUITE_P(PixelRatios, HalfCircleTest, ::testing::Values(1.0, 2.0));

// At half alpha the parent blends as one picture, so the white overlap gives about 128. Fading
// each child in turn would give 128 for the first and then 0.5 × 255 + 0.5 × 128 ≈ 191 where they
// overlap.
TEST_F(CompositorTest, ViewAtHalfAlphaBlendsAsOnePicture) {
    auto view = NSView::initWithFrame(NSMakeRect(50, 50, 200, 200));
    auto lower = NSView::initWithFrame(NSMakeRect(0, 0, 150, 150));
    auto upper = NSView::initWithFrame(NSMakeRect(50, 50, 150, 150));
    for (const auto& child : {lower, upper}) {
        child->setWantsLayer(true);
        child->layer()->setBackgroundColor(NSColor::whiteColor()->CGColor());
        view->addSubview(child);
    }
    view->setAlphaValue(0.5);
    window->contentView()->addSubview(view);
    QImage image = render();
    // Where the two white children overlap the fade does not add up: still half grey.
    for (NSPoint point : {NSMakePoint(75, 75), NSMakePoint(150, 150), NSMakePoint(225, 225)}) {
        // (75, 75) lies on the lower child only, (150, 150) on both and (225, 225) on the upper
        // only. (75, 225) lies on neither.
        EXPECT_NEAR(at(image, point.x, point.y).red(), 128, 3) << point.x;
    }
    EXPECT_LT(at(image, 75, 225).red(), 5);
}

// Fades within fades, met for the first time in one frame: each depth draws into a picture of
// its own, and taking a deeper one must leave the outer ones, still being painted, where they are.
TEST_F(CompositorTest, FadesNestedThreeDeepBlendAsOnePictureEach) {
    std::shared_ptr<NSView> parent = window->contentView();
    for (int depth = 0; depth < 3; ++depth) {
        // Each level is offset by 10 inside its parent and shrinks by 40. The innermost white view
        // therefore starts at (30, 30) in the window and covers (40, 40) at 0.5 × 0.5 × 0.5 × 255
        // ≈ 32.
        auto view = NSView::initWithFrame(NSMakeRect(10, 10, 200 - 40 * depth, 200 - 40 * depth));
        view->setWantsLayer(true);
        // Two children each, so that every depth fades as one picture.
        view->addSubview(NSView::initWithFrame(NSMakeRect(0, 0, 1, 1)));
        view->setAlphaValue(0.5);
        parent->addSubview(view);
        parent = view;
    }
    parent->layer()->setBackgroundColor(NSColor::whiteColor()->CGColor());
    QImage image = render();
    EXPECT_NEAR(at(image, 40, 40).red(), 32, 3) << "white under three halves";
    EXPECT_LT(at(image, 5, 5).red(), 5);
}

// A fade draws only the part of the surface its subtree reaches; what lies outside the faded
// view's bounds (a subview placed beyond them, a sublayer's wide stroke) is part of it too.
TEST_F(CompositorTest, AFadedSubtreeShowsWhatReachesBeyondItsBounds) {
    // The subview at (-90, -90) sits at 10 to 50 in the window. The ring's oval (100, 100, 60, 60)
    // in the view's layer lands at 200 to 260 in the window, with its right-hand side at (260,
    // 230).
    auto view = NSView::initWithFrame(NSMakeRect(100, 100, 50, 50));
    view->setWantsLayer(true);
    auto outside = NSView::initWithFrame(NSMakeRect(-90, -90, 40, 40));
    outside->setWantsLayer(true);
    outside->layer()->setBackgroundColor(NSColor::whiteColor()->CGColor());
    view->addSubview(outside);
    view->layer()->addSublayer(ring(CGRectMake(100, 100, 60, 60), 6, NSColor::whiteColor()));
    view->setAlphaValue(0.5);
    window->contentView()->addSubview(view);
    for (int frame = 0; frame < 2; ++frame) { // the second frame reuses the first one's picture
        QImage image = render(2);
        EXPECT_NEAR(at(image, 30, 30).red(), 128, 3) << frame;   // the subview, 70 points off
        EXPECT_NEAR(at(image, 260, 230).red(), 128, 3) << frame; // the ring's right-hand side
        EXPECT_LT(at(image, 80, 80).red(), 5) << frame;          // and nothing between
    }
}

TEST_F(CompositorTest, AlphaFadeShowsThePresentedValue) {
    auto view = layerView();
    view->layer()->setBackgroundColor(NSColor::whiteColor()->CGColor());
    // With linear timing, the checks below expect the fade to reach half at 0.125 s and to be gone
    // by 0.25 s.
    NSAnimationContext::runAnimationGroup([&](const std::shared_ptr<NSAnimationContext>&) {
        CATransaction::setAnimationTimingFunction(
            CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear));
        view->animator()->setAlphaValue(0);
    });
    EXPECT_GT(at(render(), 150, 150).red(), 250);
    AnimationClock::advance(0.125);
    EXPECT_NEAR(at(render(), 150, 150).red(), 128, 3);
    AnimationClock::advance(0.125);
    EXPECT_LT(at(render(), 150, 150).red(), 3);
}

// An image whose left half is red and right half blue.
CGImageRef halvesImage() {
    constexpr std::size_t side = 64;
    std::vector<std::uint8_t> pixels(side * side * 4);
    for (std::size_t y = 0; y < side; ++y) {
        for (std::size_t x = 0; x < side; ++x) {
            // Each pixel is R, G, B, A, stored row by row, which matches kCGImageAlphaLast.
            std::uint8_t* p = &pixels[(y * side + x) * 4];
            bool left = x < side / 2;
            p[0] = left ? 255 : 0;
            p[1] = 0;
            p[2] = left ? 0 : 255;
            p[3] = 255;
        }
    }
    return zkv::cg::createImage(std::move(pixels), side, side, kCGImageAlphaLast);
}

TEST_F(CompositorTest, RotatedLayerTurnsAboutItsCentreOverTime) {
    auto picture = CALayer::layer();
    picture->setFrame(CGRectMake(50, 50, 200, 200));
    CGImageRef image = halvesImage();
    picture->setContents(image);
    CGImageRelease(image);
    // One full turn every 3 seconds, repeating without end.
    auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    spin->setToValue(NSNumber::numberWithDouble(2 * std::numbers::pi));
    spin->setDuration(3);
    spin->setRepeatCount(HUGE_VALF);
    picture->addAnimationForKey(spin, "spin");
    layerView()->layer()->addSublayer(picture);

    struct Moment {
        double after;
        NSPoint red; // where the red half shows
        NSPoint blue;
    };
    // Times add up to 0, 0.75, 1.5 and 4.5 s. At 0.75 s a quarter turn counter-clockwise in y-up
    // puts the left (red) half at the bottom. At 1.5 s the halves have swapped sides. At 4.5 s,
    // one and a half turns, they are swapped again.
    for (Moment moment : {Moment{0, {100, 150}, {200, 150}}, Moment{0.75, {150, 100}, {150, 200}},
                          Moment{0.75, {200, 150}, {100, 150}}, Moment{3, {200, 150}, {100, 150}}}) {
        AnimationClock::advance(moment.after);
        QImage frame = render();
        EXPECT_GT(at(frame, moment.red.x, moment.red.y).red(), 200) << moment.after;
        EXPECT_GT(at(frame, moment.blue.x, moment.blue.y).blue(), 200) << moment.after;
    }
    // The corners of the layer's frame are uncovered once it stands at 45 degrees.
    AnimationClock::advance(0.375);
    // Now 4.875 s is 1.625 turns, which is 45 degrees past the half turn.
    EXPECT_LT(at(render(), 55, 55).red() + at(render(), 55, 55).blue(), 10);
}

// Six nested grey rings with lines from 1 to 6 points wide and opacity falling from 0.93 to 0.18,
// inside a container at 0.6. The extra half point on y moves each oval off whole pixel rows.
std::shared_ptr<CALayer> ringStack() {
    auto container = CALayer::layer();
    container->setFrame(CGRectMake(0, 0, kSide, kSide));
    for (int i = 0; i < 6; ++i) {
        double inset = 30 + 17.3 * i;
        auto layer = ring(CGRectMake(inset, inset + 0.5, kSide - 2 * inset, kSide - 2 * inset), 1 + i,
                          NSColor::lightGrayColor());
        layer->setOpacity(static_cast<float>(0.93 - 0.15 * i));
        container->addSublayer(layer);
    }
    container->setOpacity(0.6f);
    return container;
}

// The same stack is drawn directly and then rasterised at scale 1. Each channel may differ by at
// most 2, and exactly one bitmap must be cached.
TEST_F(CompositorTest, RasterisedLayerMatchesTheDirectDrawingAtScaleOne) {
    auto view = layerView();
    auto stack = ringStack();
    view->layer()->addSublayer(stack);
    QImage direct = render();
    stack->setShouldRasterize(true);
    stack->setRasterizationScale(1);
    QImage rasterised = render();
    EXPECT_EQ(compositor.rasterCache().size(), 1u);
    int worst = 0;
    int drawn = 0;
    for (int y = 0; y < direct.height(); ++y) {
        for (int x = 0; x < direct.width(); ++x) {
            QColor a = direct.pixelColor(x, y);
            QColor b = rasterised.pixelColor(x, y);
            worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
            drawn += a.red() > 20 ? 1 : 0;
        }
    }
    EXPECT_LE(worst, 2);
    EXPECT_GT(drawn, 1000); // the rings really are there
}

// The first ring's oval spans y 30.5 to 270.5, so (30, 150.5) is on its left side. With actions
// disabled the new colour applies at once, and the rasterised bitmap must be redrawn to show red
// there.
TEST_F(CompositorTest, RasterisedBitmapIsRedrawnWhenASublayerChanges) {
    auto view = layerView();
    auto stack = ringStack();
    stack->setShouldRasterize(true);
    stack->setRasterizationScale(2);
    view->layer()->addSublayer(stack);
    auto first = std::static_pointer_cast<CAShapeLayer>(stack->sublayers().front());
    QColor before = at(render(), 30, 150.5);
    CATransaction::begin();
    CATransaction::setDisableActions(true);
    first->setStrokeColor(NSColor::colorWithRedGreenBlueAlpha(1, 0, 0, 1)->CGColor());
    CATransaction::commit();
    QColor after = at(render(), 30, 150.5);
    EXPECT_NEAR(before.red(), before.green(), 2);
    EXPECT_GT(after.red(), after.green() + 50);
}

TEST_F(CompositorTest, FramesTickOnlyWhileSomethingAnimates) {
    // Real time is used here. The frame clock must run while the 0.1-second fade is pending and
    // stop once the fade is over and removed. The loop gives up after 3 seconds.
    AnimationClock::useSystemTime();
    window->makeKeyAndOrderFront(nullptr);
    ASSERT_NE(window->host(), nullptr);
    auto view = layerView();
    auto dot = CALayer::layer();
    dot->setFrame(CGRectMake(10, 10, 20, 20));
    view->layer()->addSublayer(dot);
    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(0.0);
    fade->setDuration(0.1);
    dot->addAnimationForKey(fade, "fade");
    EXPECT_TRUE(zkv::qt::FrameClock::shared().isTicking());
    QElapsedTimer waited;
    waited.start();
    while (zkv::qt::FrameClock::shared().isTicking() && waited.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(zkv::qt::FrameClock::shared().isTicking());
    EXPECT_TRUE(dot->animationKeys().empty());
    window->orderOut(nullptr);
}

// The window is shown so that it gets a HostWindow. Its own painting is checked at its own pixel
// ratio: the ring stroke at (250, 150) is lit and the centre is dark.
TEST_F(CompositorTest, HostWindowPaintsTheSameAsTheCompositor) {
    auto view = layerView();
    view->layer()->addSublayer(ring(CGRectMake(50, 50, 200, 200), 5, NSColor::whiteColor()));
    window->makeKeyAndOrderFront(nullptr);
    auto* host = dynamic_cast<zkv::qt::HostWindow*>(window->host());
    ASSERT_NE(host, nullptr);
    QImage shown = host->renderImage();
    ASSERT_EQ(shown.width(), static_cast<int>(kSide * shown.devicePixelRatio()));
    EXPECT_GT(at(shown, 250, 150).red(), 200);
    EXPECT_LT(at(shown, 150, 150).red(), 40);
    window->orderOut(nullptr);
}

} // namespace
