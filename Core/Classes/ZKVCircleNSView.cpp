/*
 * Builds a layer-backed view holding 29 concentric grey rings inside one 450 by 550 container
 * layer. The constructor makes each ring, keeps it in circles_ and adds it to the container, then
 * has the container rasterised at twice scale. didInit puts the container into the view's own
 * layer, which exists only because the constructor asked for one.
 */
#include "Core/Classes/ZKVCircleNSView.h"

#include "Core/Classes/FatalError.h"
#include "Core/Classes/QuartzPath.h"
#include "platform/appkit/NSColor.h"

#include <cmath>

namespace {

constexpr int kRingCount = 29;

std::shared_ptr<CAShapeLayer> makeRing(int i) {
    auto ring = CAShapeLayer::layer();
    ring->setFrame(CGRectMake(0, 0, 450, 550));
    ring->setBounds(CGRectMake(0, 0, 450, 550));
    // Grows 5 points per ring plus i to the power 1.6, so the gaps widen outwards: ring 0 is 260,
    // ring 10 is 310 + 39.8 = 349.8.
    double diameter = (260 + 5 * i) + std::pow(static_cast<double>(i), 1.6);
    // Falls 0.04 per ring from 0.93: ring 0 is 0.93, ring 10 is 0.53, ring 23 is 0.01.
    double opacity = (4 * i) / -100.0 + 0.93;
    // Moving the origin back by half the growth keeps every ring on ring 0's centre, (95 + 130,
    // 144.5 + 130) = (225, 274.5).
    double inset = (diameter - 260) / 2;
    CGMutablePathRef path = zkv::quartzPath(
        *NSBezierPath::bezierPathWithOvalInRect(CGRectMake(95 - inset, 144.5 - inset, diameter, diameter)));
    ring->setPath(path);
    CGPathRelease(path);
    ring->setFillColor(NSColor::clearColor()->CGColor());
    ring->setStrokeColor(NSColor::lightGrayColor()->CGColor());
    ring->setLineWidth(1.0);
    // Rings past the 24th come out below zero, which the layer clamps: they never show.
    ring->setOpacity(static_cast<float>(opacity));
    ring->setAnchorPoint(CGPointMake(0.5, 0.5));
    // With the anchor at the centre, this places the ring layer exactly over the container at
    // (225, 275).
    ring->setPosition(CGPointMake(ring->frame().size.width / 2, ring->frame().size.height / 2));
    return ring;
}

} // namespace

std::shared_ptr<ZKVCircleNSView> ZKVCircleNSView::initWithFrame(NSRect frame) {
    return construct<ZKVCircleNSView>(frame);
}

std::shared_ptr<ZKVCircleNSView> ZKVCircleNSView::initWithCoder(const std::shared_ptr<NSCoder>&) {
    zkv::fatalError("init(coder:) has not been implemented");
}

ZKVCircleNSView::ZKVCircleNSView(NSRect frame) : NSView(frame) {
    setWantsLayer(true);
    circlesLayer_ = CALayer::layer();
    circlesLayer_->setFrame(CGRectMake(0, 0, 450, 550));
    circlesLayer_->setBounds(CGRectMake(0, 0, 450, 550));
    for (int i = 0; i < kRingCount; ++i) {
        std::shared_ptr<CAShapeLayer> ring = makeRing(i);
        circles_.push_back(ring);
        circlesLayer_->addSublayer(ring);
    }
    // The 29 rings are cached as one bitmap; scale 2 keeps it sharp on double-density screens.
    circlesLayer_->setShouldRasterize(true);
    circlesLayer_->setRasterizationScale(2.0);
}

void ZKVCircleNSView::didInit() {
    NSView::didInit();
    // Without a backing layer the rings are left out, with no error.
    if (layer()) {
        layer()->addSublayer(circlesLayer_);
    }
}

void ZKVCircleNSView::drawRect(NSRect dirtyRect) {
    NSView::drawRect(dirtyRect);
}
