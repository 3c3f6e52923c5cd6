#include "Core/Classes/QuartzPath.h"

namespace zkv {

CGMutablePathRef quartzPath(const NSBezierPath& source) {
    CGMutablePathRef path = CGPathCreateMutable();
    NSPoint points[3] = {};
    for (std::size_t i = 0; i < source.elementCount(); ++i) {
        switch (source.elementAtIndexAssociatedPoints(i, points)) {
        case NSBezierPathElementMoveTo:
            CGPathMoveToPoint(path, nullptr, points[0].x, points[0].y);
            break;
        case NSBezierPathElementLineTo:
            CGPathAddLineToPoint(path, nullptr, points[0].x, points[0].y);
            break;
        case NSBezierPathElementCurveTo:
            CGPathAddCurveToPoint(path, nullptr, points[0].x, points[0].y, points[1].x, points[1].y,
                                  points[2].x, points[2].y);
            break;
        case NSBezierPathElementClosePath:
            CGPathCloseSubpath(path);
            break;
        }
    }
    return path;
}

} // namespace zkv
