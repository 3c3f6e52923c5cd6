/*
 * Builds two arc layers in the constructor and gives both the same rotation animation. didInit
 * adds them as sublayers once the view has its layer. Both arcs start empty, and callers raise
 * each arc's strokeEnd through CAProgressArcs to show progress.
 */
#include "Core/Classes/ZKVAnimatedProgressNSView.h"

#include "Core/Classes/EndlessRotation.h"
#include "Core/Classes/FatalError.h"
#include "Core/Classes/QuartzPath.h"
#include "platform/appkit/NSColor.h"

namespace {

// A 130-point-radius arc around (225, 274.5), the artwork square's centre, drawn clockwise from
// startAngle to endAngle in degrees. It has a 5-point white stroke and no fill.
std::shared_ptr<CAShapeLayer> makeArc(CGFloat startAngle, CGFloat endAngle) {
    auto arc = CAShapeLayer::layer();
    arc->setFrame(CGRectMake(0, 0, 450, 550));
    auto shape = NSBezierPath::bezierPath();
    shape->appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(NSMakePoint(225, 274.5), 130,
                                                                              startAngle, endAngle, true);
    CGMutablePathRef path = zkv::quartzPath(*shape);
    arc->setPath(path);
    CGPathRelease(path);
    arc->setStrokeColor(NSColor::whiteColor()->CGColor());
    arc->setFillColor(NSColor::clearColor()->CGColor());
    arc->setLineWidth(5.0);
    arc->setOpacity(1.0);
    // Start and end are both 0, so nothing is stroked until strokeEnd rises toward 1, the fraction
    // of the arc drawn.
    arc->setStrokeStart(0);
    arc->setStrokeEnd(0);
    return arc;
}

} // namespace

std::shared_ptr<ZKVAnimatedProgressNSView> ZKVAnimatedProgressNSView::initWithFrame(NSRect frame) {
    return construct<ZKVAnimatedProgressNSView>(frame);
}

std::shared_ptr<ZKVAnimatedProgressNSView>
ZKVAnimatedProgressNSView::initWithCoder(const std::shared_ptr<NSCoder>&) {
    zkv::fatalError("init(coder:) has not been implemented");
}

ZKVAnimatedProgressNSView::ZKVAnimatedProgressNSView(NSRect frame) : NSView(frame) {
    setWantsLayer(true);
    // Clockwise arcs from 180 to 360 and from 360 to 180 give the two halves of the circle,
    // covering all 360 degrees between them.
    for (auto [start, end] : {std::pair<CGFloat, CGFloat>{180, 360}, {360, 180}}) {
        arcs_.push_back(makeArc(start, end));
    }
    // One animation object for both, so the arcs turn in step.
    std::shared_ptr<CABasicAnimation> rotation = zkv::endlessRotation();
    for (const std::shared_ptr<CAShapeLayer>& arc : arcs_) {
        arc->addAnimationForKey(rotation, "");
    }
}

void ZKVAnimatedProgressNSView::didInit() {
    NSView::didInit();
    if (layer()) {
        // Added in vector order, so the second arc draws over the first where they meet.
        for (const std::shared_ptr<CAShapeLayer>& arc : arcs_) {
            layer()->addSublayer(arc);
        }
    }
}
