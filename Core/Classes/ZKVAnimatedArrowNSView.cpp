/*
 * Builds the arrow view in code. The constructor makes a 150-by-150 shape layer holding a two-part
 * arrow path. didInit adds that layer as a sublayer once the view has its backing layer.
 * CAArrowLayer gives other code the layer so it can recolour it.
 */
#include "Core/Classes/ZKVAnimatedArrowNSView.h"

#include "Core/Classes/FatalError.h"
#include "Core/Classes/QuartzPath.h"
#include "platform/appkit/NSColor.h"

std::shared_ptr<ZKVAnimatedArrowNSView> ZKVAnimatedArrowNSView::initWithFrame(NSRect frame) {
    return construct<ZKVAnimatedArrowNSView>(frame);
}

std::shared_ptr<ZKVAnimatedArrowNSView>
ZKVAnimatedArrowNSView::initWithCoder(const std::shared_ptr<NSCoder>&) {
    zkv::fatalError("init(coder:) has not been implemented");
}

ZKVAnimatedArrowNSView::ZKVAnimatedArrowNSView(NSRect frame) : NSView(frame) {
    // Asks for a backing layer. Without it layer() stays null in didInit and the arrow is never
    // attached.
    setWantsLayer(true);
    arrowLayer_ = CAShapeLayer::layer();
    // Its position is (75, 75); the path's points lie outside the frame, which layers do not clip.
    arrowLayer_->setFrame(CGRectMake(0, 0, 150, 150));
    auto arrow = NSBezierPath::bezierPath();
    // The shaft runs down from y 333.75 to 270.19. The head is a separate stroke whose tip sits at
    // (224.37, 268.75).
    arrow->moveToPoint(NSMakePoint(224.77, 333.75));
    arrow->lineToPoint(NSMakePoint(224.77, 270.19));
    arrow->moveToPoint(NSMakePoint(239.77, 282.75));
    arrow->lineToPoint(NSMakePoint(224.37, 268.75));
    arrow->lineToPoint(NSMakePoint(208.77, 282.75));
    CGMutablePathRef path = zkv::quartzPath(*arrow);
    arrowLayer_->setPath(path);
    // quartzPath returns an owned copy; the shape layer keeps its own reference, so this one is
    // released here.
    CGPathRelease(path);
    arrowLayer_->setStrokeColor(NSColor::clearColor()->CGColor());
    arrowLayer_->setFillColor(NSColor::clearColor()->CGColor());
    arrowLayer_->setLineWidth(4.0);
    arrowLayer_->setOpacity(1.0);
}

void ZKVAnimatedArrowNSView::didInit() {
    NSView::didInit();
    // A view without a layer simply gets no arrow.
    if (layer()) {
        layer()->addSublayer(arrowLayer_);
    }
}
