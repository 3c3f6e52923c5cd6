// What the tests of the conversion screen's artwork views share: a shape layer's path as points,
// and the angle the endless turn has reached.
#pragma once

#include "platform/cg/CGPath.h"
#include "platform/quartzcore/CABase.h"
#include "platform/quartzcore/CALayer.h"

#include <cmath>
#include <vector>

namespace zkv::test {

struct PathElement {
    CGPathElementType type;
    CGPoint end; // the last point of the element; (0, 0) for a close
};

inline std::vector<PathElement> pathElements(CGPathRef path) {
    std::vector<PathElement> elements;
    CGPathApplyWithBlock(path, [&elements](const CGPathElement* element) {
        std::size_t last = element->type == kCGPathElementAddCurveToPoint ? 2 : 0;
        CGPoint end = element->type == kCGPathElementCloseSubpath ? CGPointZero : element->points[last];
        elements.push_back({element->type, end});
    });
    return elements;
}

// The layer's turn now, in radians within one turn.
inline double turnNow(const CALayer& layer) {
    double angle = zkv::asNumber(layer.presentationValue("transform.rotation.z", CACurrentMediaTime()));
    return std::fmod(angle, 2 * M_PI);
}

} // namespace zkv::test
