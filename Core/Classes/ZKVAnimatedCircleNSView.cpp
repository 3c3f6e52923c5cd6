/*
 * Builds two layers in the constructor and adds them in didInit, once the view has its layer. The
 * first is a picture layer spun endlessly by endlessRotation; the second is a clear oval shape
 * layer on top of it. Both are laid out from the same 260-point artwork square, so the oval
 * matches the picture. CACircleLayer exposes the oval for recolouring.
 */
#include "Core/Classes/ZKVAnimatedCircleNSView.h"

#include "Core/Classes/EndlessRotation.h"
#include "Core/Classes/FatalError.h"
#include "Core/Classes/QuartzPath.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/nib/NSBundle.h"

namespace {

// A square of side 260 at (95, 144.5). Its centre is 95 + 130 = 225 by 144.5 + 130 = 274.5, the
// centre the progress arcs use.
constexpr CGRect kArtwork{{95, 144.5}, {260, 260}};

} // namespace

std::shared_ptr<ZKVAnimatedCircleNSView> ZKVAnimatedCircleNSView::initWithFrame(NSRect frame) {
    return construct<ZKVAnimatedCircleNSView>(frame);
}

std::shared_ptr<ZKVAnimatedCircleNSView>
ZKVAnimatedCircleNSView::initWithCoder(const std::shared_ptr<NSCoder>&) {
    zkv::fatalError("init(coder:) has not been implemented");
}

ZKVAnimatedCircleNSView::ZKVAnimatedCircleNSView(NSRect frame) : NSView(frame) {
    setWantsLayer(true);
    loopLayer_ = CALayer::layer();
    loopLayer_->setFrame(kArtwork);
    // A missing picture leaves the loop empty; the rest works as usual.
    loopLayer_->setContents(NSBundle::mainBundle()->imageForResource("single_loop"));
    loopLayer_->setBounds(kArtwork);
    // One point above the rings' centre (225, 274.5).
    loopLayer_->setPosition(CGPointMake(225, 275.5));
    // Anchored at its centre, so the rotation turns the picture about its position rather than
    // about a corner.
    loopLayer_->setAnchorPoint(CGPointMake(0.5, 0.5));
    loopLayer_->addAnimationForKey(zkv::endlessRotation(), "");

    circleLayer_ = CAShapeLayer::layer();
    // The same 450-by-550 frame the progress arcs use, so the oval's path coordinates are in the
    // same space.
    circleLayer_->setFrame(CGRectMake(0, 0, 450, 550));
    circleLayer_->setNeedsDisplay();
    CGMutablePathRef path = zkv::quartzPath(*NSBezierPath::bezierPathWithOvalInRect(kArtwork));
    circleLayer_->setPath(path);
    CGPathRelease(path);
    circleLayer_->setStrokeColor(NSColor::clearColor()->CGColor());
    circleLayer_->setFillColor(NSColor::clearColor()->CGColor());
    circleLayer_->setLineWidth(1.0);
    circleLayer_->setOpacity(1.0);
    // Cached as a bitmap at twice the scale.
    circleLayer_->setShouldRasterize(true);
    circleLayer_->setRasterizationScale(2.0);
}

void ZKVAnimatedCircleNSView::didInit() {
    NSView::didInit();
    if (layer()) {
        // The loop is added first, then the circle, so the circle draws over the turning picture.
        layer()->addSublayer(loopLayer_);
        layer()->addSublayer(circleLayer_);
    }
}
