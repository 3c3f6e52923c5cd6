// What the tests of the conversion screen's artwork and its paths share: the application's
// resources, a path's elements, and the angle the endless turn has reached.
#pragma once

#include "platform/cg/CGPath.h"
#include "platform/quartzcore/CABase.h"
#include "platform/quartzcore/CALayer.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace zkv::test {

// The main bundle of a test program is the source tree's resources/ (its "single_loop" picture);
// call before the bundle is first asked for.
inline void useApplicationResources() {
    setenv("ZKV_RESOURCES_DIR", ZKV_SOURCE_DIR "/resources", 0);
}

struct PathElement {
    CGPathElementType type;
    std::vector<CGPoint> points; // as the path lists them: a curve's two control points, then its end
    CGPoint end() const { return points.empty() ? CGPointZero : points.back(); }
};

inline std::vector<PathElement> pathElements(CGPathRef path) {
    std::vector<PathElement> elements;
    CGPathApplyWithBlock(path, [&elements](const CGPathElement* element) {
        std::size_t count = element->type == kCGPathElementAddCurveToPoint       ? 3
                            : element->type == kCGPathElementAddQuadCurveToPoint ? 2
                            : element->type == kCGPathElementCloseSubpath        ? 0
                                                                                 : 1;
        elements.push_back({element->type, std::vector<CGPoint>(element->points, element->points + count)});
    });
    return elements;
}

// The layer's turn now, in radians within one turn.
inline double turnNow(const CALayer& layer) {
    double angle = zkv::asNumber(layer.presentationValue("transform.rotation.z", CACurrentMediaTime()));
    return std::fmod(angle, 2 * M_PI);
}

} // namespace zkv::test
