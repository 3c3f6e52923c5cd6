/*
 * Turns a pace into a map from time share to value share: named paces map to fixed control points,
 * and valueAt solves the Bézier's x for its parameter by bisection, then evaluates y at that
 * parameter.
 */
#include "platform/quartzcore/CAMediaTimingFunction.h"

#include <algorithm>

namespace {

// One coordinate of the Bézier with end points 0 and 1 at parameter s.
double bezier(double p1, double p2, double s) {
    // With end points 0 and 1 the first term drops out; e.g. p1 = 0.42, p2 = 1, s = 0.5 gives
    // 0.1575 + 0.375 + 0.125 = 0.6575.
    double r = 1 - s;
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
}

} // namespace

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithName(std::string_view name) {
    if (name == kCAMediaTimingFunctionEaseIn) {
        return functionWithControlPoints(0.42f, 0, 1, 1);
    }
    if (name == kCAMediaTimingFunctionEaseOut) {
        return functionWithControlPoints(0, 0, 0.58f, 1);
    }
    if (name == kCAMediaTimingFunctionEaseInEaseOut) {
        return functionWithControlPoints(0.42f, 0, 0.58f, 1);
    }
    if (name == kCAMediaTimingFunctionDefault) {
        return functionWithControlPoints(0.25f, 0.1f, 0.25f, 1);
    }
    // Both linear and unknown names land here: control points on the diagonal make y equal x.
    return functionWithControlPoints(0, 0, 1, 1);
}

std::shared_ptr<CAMediaTimingFunction>
CAMediaTimingFunction::functionWithControlPoints(float c1x, float c1y, float c2x, float c2y) {
    return construct<CAMediaTimingFunction>(c1x, c1y, c2x, c2y);
}

double CAMediaTimingFunction::valueAt(double x) const {
    // Out-of-range times are clamped, so the result stays at the start or end value.
    x = std::clamp(x, 0.0, 1.0);
    // x(s) grows monotonically for control points inside 0…1, so bisection finds s.
    double low = 0;
    double high = 1;
    // Fifty halvings narrow s to within 2^-50 of the answer.
    for (int step = 0; step < 50; ++step) {
        double mid = (low + high) / 2;
        (bezier(c1x_, c2x_, mid) < x ? low : high) = mid;
    }
    return bezier(c1y_, c2y_, (low + high) / 2);
}
