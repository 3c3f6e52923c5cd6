/*
 * Point and rectangle helpers. Most queries standardize a rectangle first, so a negative width or
 * height means the same box measured from the other edge. Intersection and union are built on the
 * min and max accessors, and NaN in an intersection gives CGRectZero.
 */
#include "platform/cg/CGGeometry.h"

#include <algorithm>
#include <cmath>

bool CGPointEqualToPoint(CGPoint p1, CGPoint p2) {
    return p1.x == p2.x && p1.y == p2.y;
}

bool CGSizeEqualToSize(CGSize s1, CGSize s2) {
    return s1.width == s2.width && s1.height == s2.height;
}

bool CGRectEqualToRect(CGRect r1, CGRect r2) {
    // Both are standardized first, so (0, 0, 10, 10) equals (10, 10, −10, −10).
    const CGRect a = CGRectStandardize(r1);
    const CGRect b = CGRectStandardize(r2);
    return CGPointEqualToPoint(a.origin, b.origin) && CGSizeEqualToSize(a.size, b.size);
}

CGRect CGRectStandardize(CGRect rect) {
    if (rect.size.width < 0) {
        // Moves the origin to the low edge: x 10 with width −4 becomes x 6 with width 4.
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    if (rect.size.height < 0) {
        rect.origin.y += rect.size.height;
        rect.size.height = -rect.size.height;
    }
    return rect;
}

CGFloat CGRectGetMinX(CGRect rect) {
    return CGRectStandardize(rect).origin.x;
}

CGFloat CGRectGetMidX(CGRect rect) {
    // Needs no standardizing: x 10 with width −4 gives 8, the same as x 6 with width 4.
    return rect.origin.x + rect.size.width / 2;
}

CGFloat CGRectGetMaxX(CGRect rect) {
    // Example: x 10 with width −4 gives a minimum of 6 and a maximum of 10.
    return CGRectGetMinX(rect) + CGRectGetWidth(rect);
}

CGFloat CGRectGetMinY(CGRect rect) {
    return CGRectStandardize(rect).origin.y;
}

CGFloat CGRectGetMidY(CGRect rect) {
    return rect.origin.y + rect.size.height / 2;
}

CGFloat CGRectGetMaxY(CGRect rect) {
    return CGRectGetMinY(rect) + CGRectGetHeight(rect);
}

CGFloat CGRectGetWidth(CGRect rect) {
    return std::fabs(rect.size.width);
}

CGFloat CGRectGetHeight(CGRect rect) {
    return std::fabs(rect.size.height);
}

bool CGRectIsEmpty(CGRect rect) {
    // Only a zero side counts as empty; a negative size does not.
    return rect.size.width == 0 || rect.size.height == 0;
}

bool CGRectContainsPoint(CGRect rect, CGPoint point) {
    // Half-open: a point on the maximum x or y edge is not contained.
    return point.x >= CGRectGetMinX(rect) && point.x < CGRectGetMaxX(rect) &&
           point.y >= CGRectGetMinY(rect) && point.y < CGRectGetMaxY(rect);
}

bool CGRectIntersectsRect(CGRect r1, CGRect r2) {
    return !CGRectIsEmpty(CGRectIntersection(r1, r2));
}

namespace {

bool hasNaN(CGRect rect) {
    return std::isnan(rect.origin.x) || std::isnan(rect.origin.y) || std::isnan(rect.size.width) ||
           std::isnan(rect.size.height);
}

} // namespace

CGRect CGRectIntersection(CGRect r1, CGRect r2) {
    // NaN in either input gives CGRectZero rather than comparisons that quietly pass.
    if (hasNaN(r1) || hasNaN(r2)) {
        return CGRectZero;
    }
    const CGFloat minX = std::max(CGRectGetMinX(r1), CGRectGetMinX(r2));
    const CGFloat minY = std::max(CGRectGetMinY(r1), CGRectGetMinY(r2));
    const CGFloat maxX = std::min(CGRectGetMaxX(r1), CGRectGetMaxX(r2));
    const CGFloat maxY = std::min(CGRectGetMaxY(r1), CGRectGetMaxY(r2));
    // Written so that NaN (the far edge of a box from -inf to +inf) gives nothing too.
    if (!(maxX > minX) || !(maxY > minY)) {
        return CGRectZero;
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectUnion(CGRect r1, CGRect r2) {
    // An empty rectangle adds nothing, even when its origin lies far away.
    if (CGRectIsEmpty(r1)) {
        return CGRectStandardize(r2);
    }
    if (CGRectIsEmpty(r2)) {
        return CGRectStandardize(r1);
    }
    const CGFloat minX = std::min(CGRectGetMinX(r1), CGRectGetMinX(r2));
    const CGFloat minY = std::min(CGRectGetMinY(r1), CGRectGetMinY(r2));
    const CGFloat maxX = std::max(CGRectGetMaxX(r1), CGRectGetMaxX(r2));
    const CGFloat maxY = std::max(CGRectGetMaxY(r1), CGRectGetMaxY(r2));
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy) {
    const CGRect r = CGRectStandardize(rect);
    const CGFloat width = r.size.width - 2 * dx;
    const CGFloat height = r.size.height - 2 * dy;
    // An inset larger than half a side gives CGRectZero; a negative dx or dy grows the rectangle.
    if (width < 0 || height < 0) {
        return CGRectZero;
    }
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, width, height);
}

CGRect CGRectIntegral(CGRect rect) {
    // Grows outward to whole numbers: (0.5, 0.2, 1, 1) becomes (0, 0, 2, 2).
    const CGFloat minX = std::floor(CGRectGetMinX(rect));
    const CGFloat minY = std::floor(CGRectGetMinY(rect));
    const CGFloat maxX = std::ceil(CGRectGetMaxX(rect));
    const CGFloat maxY = std::ceil(CGRectGetMaxY(rect));
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}
