/*
 * Builds the demo window: a blurred, dark-tinted backdrop, a 450 × 550 artwork view and a
 * 100-point title strip drawn by hand. The artwork stacks three layers in drawing order,
 * concentric grey rings under a spinning gradient loop under a spinning white arc, all centred on
 * (225, 274.5). The loop and the arc each get their own copy of one endless three-second turn, and
 * make returns the window with the three layers.
 */
#include "examples/scene/DemoScene.h"

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSGradient.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSShadow.h"
#include "platform/appkit/NSVisualEffectView.h"
#include "platform/appkit/text/NSAttributedString.h"
#include "platform/appkit/text/NSFont.h"
#include "platform/appkit/text/NSMutableAttributedString.h"
#include "platform/appkit/text/NSMutableParagraphStyle.h"
#include "platform/cg/ImagePixels.h"
#include "platform/foundation/NSNumber.h"
#include "platform/quartzcore/CABasicAnimation.h"
#include "platform/quartzcore/CAShapeLayer.h"

#include <cmath>
#include <numbers>

namespace zkv::demo {

namespace {

// A 260-point square centred on (225, 274.5); the rings and the arc share that centre.
constexpr CGRect kArtwork{{95, 144.5}, {260, 260}};

// A loop: a thick ring whose opacity grows round the circle, with a bright head.
CGImageRef makeLoopImage(std::size_t side) {
    std::vector<std::uint8_t> pixels(side * side * 4);
    double centre = side / 2.0;
    for (std::size_t y = 0; y < side; ++y) {
        for (std::size_t x = 0; x < side; ++x) {
            double dx = x + 0.5 - centre;
            double dy = centre - (y + 0.5);
            // In units of the half side, so 1 is the square's edge; dy is negated so angles grow
            // upward.
            double radius = std::hypot(dx, dy) / centre;
            // Angle mapped to 0..1: 0 just below the leftmost point, 0.5 at the right, near 1 just
            // above the left, where the head meets the faint tail.
            double turn = (std::atan2(dy, dx) + std::numbers::pi) / (2 * std::numbers::pi);
            // Peaks at 0.86 of the half side and is 0 at 0.80 and 0.92: for side 520, radii 208 to
            // 239 pixels.
            double ring = std::clamp(1 - std::abs(radius - 0.86) / 0.06, 0.0, 1.0);
            std::uint8_t* p = &pixels[(y * side + x) * 4];
            p[0] = static_cast<std::uint8_t>(90 + 165 * turn);
            p[1] = static_cast<std::uint8_t>(170 + 85 * turn);
            p[2] = 255;
            // Colour goes from light blue to white as turn goes from 0 to 1; alpha,
            // unpremultiplied as kCGImageAlphaLast says, is ring times turn.
            p[3] = static_cast<std::uint8_t>(255 * ring * turn);
        }
    }
    return zkv::cg::createImage(std::move(pixels), side, side, kCGImageAlphaLast);
}

std::shared_ptr<CALayer> makeRings() {
    auto container = CALayer::layer();
    container->setFrame(CGRectMake(0, 0, 450, 550));
    for (int i = 0; i < 29; ++i) {
        auto ring = CAShapeLayer::layer();
        ring->setFrame(CGRectMake(0, 0, 450, 550));
        // Each ring is offset by half its growth so all stay centred: i = 1 gives 266 at (92,
        // 141.5), i = 28 about 607.
        double s = 260 + 5 * i + std::pow(i, 1.6);
        CGPathRef path = NSBezierPath::bezierPathWithOvalInRect(
                             CGRectMake(95 - (s - 260) / 2, 144.5 - (s - 260) / 2, s, s))
                             ->copyCGPath();
        ring->setPath(path);
        CGPathRelease(path);
        ring->setFillColor(NSColor::clearColor()->CGColor());
        ring->setStrokeColor(NSColor::lightGrayColor()->CGColor());
        ring->setOpacity(static_cast<float>(4 * i / -100.0 + 0.93));
        container->addSublayer(ring);
    }
    // The 29 unchanging rings are composited once into a bitmap at 2 pixels a point, then dimmed
    // together.
    container->setShouldRasterize(true);
    container->setRasterizationScale(2);
    container->setOpacity(0.6f);
    return container;
}

std::shared_ptr<CABasicAnimation> endlessTurn() {
    auto turn = CABasicAnimation::animationWithKeyPath("transform.rotation.z");
    turn->setToValue(NSNumber::numberWithDouble(2 * std::numbers::pi));
    turn->setDuration(3);
    turn->setFillMode(kCAFillModeForwards);
    // HUGE_VALF repeats without end; the forwards fill and removedOnCompletion false keep the
    // animation from being dropped.
    turn->setRepeatCount(HUGE_VALF);
    turn->setRemovedOnCompletion(false);
    return turn;
}

std::shared_ptr<CALayer> makeLoop() {
    auto loop = CALayer::layer();
    loop->setFrame(kArtwork);
    // 520 pixels on a 260-point layer: 2 pixels a point, like the rings' rasterisation.
    CGImageRef image = makeLoopImage(520);
    loop->setContents(image);
    CGImageRelease(image);
    loop->addAnimationForKey(endlessTurn(), "");
    return loop;
}

std::shared_ptr<CAShapeLayer> makeArc() {
    auto arc = CAShapeLayer::layer();
    arc->setFrame(CGRectMake(0, 0, 450, 550));
    auto path = NSBezierPath::bezierPath();
    // Radius 130 lays the arc on the artwork circle; setStrokeEnd(0.5) below draws only the first
    // half of this 180° sweep, a quarter circle.
    path->appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(NSMakePoint(225, 274.5), 130,
                                                                             180, 360, true);
    CGPathRef cgPath = path->copyCGPath();
    arc->setPath(cgPath);
    CGPathRelease(cgPath);
    arc->setFillColor(NSColor::clearColor()->CGColor());
    arc->setStrokeColor(NSColor::whiteColor()->CGColor());
    arc->setLineWidth(5);
    arc->setStrokeEnd(0.5);
    return arc;
}

// A view that draws a title and a rounded, shadowed bezel with a gradient.
class TitleView final : public NSView {
public:
    static std::shared_ptr<TitleView> initWithFrame(NSRect frame) { return construct<TitleView>(frame); }

    void drawRect(NSRect) override {
        NSRect bezel = NSMakeRect(150, 8, 150, 30);
        auto outline = NSBezierPath::bezierPathWithRoundedRectXRadiusYRadius(bezel, 4, 4);
        // The shadow set between save and restore falls only under the stroked outline; the
        // gradient drawn after the restore casts none.
        NSGraphicsContext::saveGraphicsState();
        auto shadow = NSShadow::shadow();
        shadow->setShadowColor(NSColor::blackColor());
        shadow->setShadowBlurRadius(4);
        shadow->setShadowOffset(NSMakeSize(0, -1));
        shadow->set();
        NSColor::grayColor()->set();
        outline->stroke();
        NSGraphicsContext::restoreGraphicsState();
        NSGradient::initWithStartingColorEndingColor(
            NSColor::colorWithDeviceRedGreenBlueAlpha(0.451, 0.451, 0.455, 1),
            NSColor::colorWithDeviceRedGreenBlueAlpha(0.318, 0.318, 0.318, 1))
            ->drawInBezierPathAngle(*outline, 90);

        auto centred = NSMutableParagraphStyle::paragraphStyle();
        centred->setAlignment(NSTextAlignmentCenter);
        auto title = NSMutableAttributedString::initWithStringAttributes(
            "QIRVO HEIC Converter",
            {{std::string(NSForegroundColorAttributeName), NSColor::whiteColor()},
             {std::string(NSFontAttributeName), NSFont::fontWithNameSize("Helvetica-Bold", 18)}});
        // 0..20 is exactly the title's length; a longer title would leave its extra characters
        // unkerned and uncentred.
        title->addAttributeValueRange(NSKernAttributeName, NSNumber::numberWithDouble(0.5),
                                      NSMakeRange(0, 20));
        title->addAttributeValueRange(NSParagraphStyleAttributeName, centred, NSMakeRange(0, 20));
        title->drawInRect(NSMakeRect(0, 50, bounds().size.width, 24));
        auto button = NSAttributedString::initWithStringAttributes(
            "Convert", {{std::string(NSForegroundColorAttributeName), NSColor::whiteColor()},
                        {std::string(NSFontAttributeName), NSFont::systemFontOfSize(13)},
                        {std::string(NSParagraphStyleAttributeName), centred}});
        // The label sits 7 points up inside the 30-point bezel in an 18-point box, centred across
        // the bezel's width.
        button->drawInRect(NSMakeRect(bezel.origin.x, bezel.origin.y + 7, bezel.size.width, 18));
    }

private:
    friend class NSObject;
    using NSView::NSView;
};

} // namespace

DemoScene DemoScene::make() {
    DemoScene scene;
    scene.window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(200, 200, 450, 650), NSWindowStyleMaskTitled | NSWindowStyleMaskClosable,
        NSBackingStoreBuffered, false);
    scene.window->setTitle("AppKit demo");
    scene.window->setTitlebarAppearsTransparent(true);
    scene.window->setTitleVisibility(NSWindowTitleHidden);
    const std::shared_ptr<NSView>& content = scene.window->contentView();

    auto blur = NSVisualEffectView::initWithFrame(content->bounds());
    blur->setMaterial(NSVisualEffectMaterialDark);
    blur->setState(NSVisualEffectStateActive);
    content->addSubview(blur);
    auto tint = NSView::initWithFrame(content->bounds());
    tint->setWantsLayer(true);
    // Added after the blur, so it lies on top and darkens it with a 70% near-black tint.
    tint->layer()->setBackgroundColor(
        NSColor::colorWithRedGreenBlueAlpha(19 / 255.0, 20 / 255.0, 20 / 255.0, 0.7)->CGColor());
    content->addSubview(tint);

    auto artwork = NSView::initWithFrame(NSMakeRect(0, 100, 450, 550));
    artwork->setWantsLayer(true);
    scene.rings = makeRings();
    scene.loop = makeLoop();
    scene.arc = makeArc();
    artwork->layer()->addSublayer(scene.rings);
    artwork->layer()->addSublayer(scene.loop);
    artwork->layer()->addSublayer(scene.arc);
    // The arc's turn is added here; the loop's was added in makeLoop.
    scene.arc->addAnimationForKey(endlessTurn(), "");
    content->addSubview(artwork);
    // Fills y 0 to 100, beneath the artwork view that starts at 100.
    content->addSubview(TitleView::initWithFrame(NSMakeRect(0, 0, 450, 100)));
    return scene;
}

} // namespace zkv::demo
