/*
 * Finds where views and layers show at a media time, reading each animatable property's
 * presentation value and falling back to its model value. Boxes are gathered in each layer's own
 * coordinates and mapped up through the shown transforms, then snapped outward to whole pixels.
 */
#include "platform/appkit/qt/Placement.h"

#include "platform/appkit/PathGeometry.h"
#include "platform/quartzcore/CAShapeLayer.h"

#include <cmath>

namespace zkv::qt {

// CGAffineTransform's a, b, c, d, tx, ty fill QTransform's m11, m12, m21, m22, dx, dy in the same
// row-vector convention.
QTransform qtTransform(const CGAffineTransform& t) {
    return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
}

CGAffineTransform shownTransformToSuperview(const NSView& view, CFTimeInterval now) {
    // The model transform is followed by the gap between shown and model origin: an origin of 100
    // shown at 80 shifts the view by -20.
    NSPoint shownOrigin = asPoint(view.presentationValue("frameOrigin", now), view.frame().origin);
    return CGAffineTransformConcat(view.transformToSuperview(),
                                   CGAffineTransformMakeTranslation(shownOrigin.x - view.frame().origin.x,
                                                                    shownOrigin.y - view.frame().origin.y));
}

bool fillsBounds(const CALayer& layer, CFTimeInterval now) {
    // Any background that is not fully transparent fills the bounds.
    return asColor(layer.presentationValue("backgroundColor", now)).alpha > 0;
}

CGRect ownDrawingBox(const CALayer& layer, CFTimeInterval now) {
    CGRect box = CGRectZero;
    // Bounds count as drawing only when a background or contents paints them.
    if (fillsBounds(layer, now) || layer.contents() != nullptr) {
        box = asRect(layer.presentationValue("bounds", now), layer.bounds());
    }
    if (const auto* shape = dynamic_cast<const CAShapeLayer*>(&layer)) {
        PathElements path = pathElementsOf(shape->path());
        if (!path.empty()) {
            // The whole stroke width plus a point is added on every side, more than the half width
            // a stroke reaches.
            double reach = asNumber(shape->presentationValue("lineWidth", now), shape->lineWidth()) + 1;
            box = CGRectUnion(box, CGRectInset(pathBoundingBox(path), -reach, -reach));
        }
    }
    return box;
}

CGRect layerTreeBox(const CALayer& layer, CFTimeInterval now) {
    // The layer's bounds count even when it draws nothing.
    CGRect box = CGRectUnion(asRect(layer.presentationValue("bounds", now), layer.bounds()),
                             ownDrawingBox(layer, now));
    for (const std::shared_ptr<CALayer>& sublayer : layer.sublayers()) {
        // Each sublayer's box is found recursively and mapped into this layer through its shown
        // transform.
        box = CGRectUnion(box, CGRectApplyAffineTransform(layerTreeBox(*sublayer, now),
                                                          sublayer->presentedTransformToSuperlayer(now)));
    }
    return box;
}

CGRect snappedOut(CGRect box, double scale) {
    // At scale 2, a min of 10.3 becomes floor(20.6) / 2 = 10 and a max of 20.2 becomes ceil(40.4)
    // / 2 = 20.5.
    double minX = std::floor(CGRectGetMinX(box) * scale) / scale;
    double minY = std::floor(CGRectGetMinY(box) * scale) / scale;
    double maxX = std::ceil(CGRectGetMaxX(box) * scale) / scale;
    double maxY = std::ceil(CGRectGetMaxY(box) * scale) / scale;
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

} // namespace zkv::qt
