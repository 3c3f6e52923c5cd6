/*
 * Records paths as a flat list of points plus elements, each naming its type and the index of its
 * first point, so reading back hands out pointers straight into that list. subpathOpen tracks
 * whether a current point exists: a move sets it and a close clears it. A line or curve added
 * without a current point first gets an implicit move to its own first point. Points pass through
 * the optional matrix as they are added, so the path stores only final coordinates.
 */
#include "platform/cg/CGPath.h"

#include "platform/cg/RefCounted.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

struct StoredElement {
    CGPathElementType type;
    std::size_t firstPoint; // index into CGPath::points
};

// Gives how many stored points follow each element type; the 0 after the switch covers values
// outside the enum.
std::size_t pointCount(CGPathElementType type) {
    switch (type) {
    case kCGPathElementMoveToPoint:
    case kCGPathElementAddLineToPoint:
        return 1;
    case kCGPathElementAddQuadCurveToPoint:
        return 2;
    case kCGPathElementAddCurveToPoint:
        return 3;
    case kCGPathElementCloseSubpath:
        return 0;
    }
    return 0;
}

CGPoint mapped(const CGAffineTransform* m, CGFloat x, CGFloat y) {
    const CGPoint point = CGPointMake(x, y);
    return m == nullptr ? point : CGPointApplyAffineTransform(point, *m);
}

} // namespace

struct CGPath final : zkv::cg::RefCounted {
    std::vector<StoredElement> elements;
    std::vector<CGPoint> points;
    bool subpathOpen = false;

    void add(CGPathElementType type, std::initializer_list<CGPoint> elementPoints) {
        // firstPoint is taken before the insert, so it indexes this element's first point.
        elements.push_back(StoredElement{type, points.size()});
        points.insert(points.end(), elementPoints);
    }

    // Lines and curves need a current point; the original starts a sub-path at their first point.
    void ensureSubpath(CGPoint start) {
        if (!subpathOpen) {
            add(kCGPathElementMoveToPoint, {start});
            subpathOpen = true;
        }
    }
};

CGMutablePathRef CGPathCreateMutable() {
    return new CGPath;
}

CGPathRef CGPathRetain(CGPathRef path) {
    return zkv::cg::retainRef(path);
}

void CGPathRelease(CGPathRef path) {
    zkv::cg::releaseRef(path);
}

void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
    if (path == nullptr) {
        return;
    }
    const CGPoint point = mapped(m, x, y);
    path->add(kCGPathElementMoveToPoint, {point});
    // A move always opens a sub-path, even right after another move.
    path->subpathOpen = true;
}

void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
    if (path == nullptr) {
        return;
    }
    const CGPoint point = mapped(m, x, y);
    // Example: on a new path, a line to (10, 20) stores a move to (10, 20) and then the line,
    // which makes two elements over two points.
    path->ensureSubpath(point);
    path->add(kCGPathElementAddLineToPoint, {point});
}

void CGPathAddQuadCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cpx, CGFloat cpy,
                               CGFloat x, CGFloat y) {
    if (path == nullptr) {
        return;
    }
    const CGPoint control = mapped(m, cpx, cpy);
    // An implicit sub-path starts at the control point, which has already been transformed.
    path->ensureSubpath(control);
    path->add(kCGPathElementAddQuadCurveToPoint, {control, mapped(m, x, y)});
}

void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cp1x, CGFloat cp1y,
                           CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y) {
    if (path == nullptr) {
        return;
    }
    const CGPoint control1 = mapped(m, cp1x, cp1y);
    path->ensureSubpath(control1);
    path->add(kCGPathElementAddCurveToPoint, {control1, mapped(m, cp2x, cp2y), mapped(m, x, y)});
}

void CGPathCloseSubpath(CGMutablePathRef path) {
    if (path == nullptr || !path->subpathOpen) {
        return;
    }
    // After a close, the next line or curve starts a new sub-path at its own first point.
    path->add(kCGPathElementCloseSubpath, {});
    path->subpathOpen = false;
}

// A path holding only a move counts as not empty.
bool CGPathIsEmpty(CGPathRef path) {
    return path == nullptr || path->elements.empty();
}

CGRect CGPathGetBoundingBox(CGPathRef path) {
    if (path == nullptr || path->points.empty()) {
        return CGRectZero;
    }
    // Starting from the first point needs no sentinel values. Example: the points (0, 0), (4, -2)
    // and (1, 3) give the rect (0, -2, 4, 5).
    CGFloat minX = path->points[0].x, maxX = minX, minY = path->points[0].y, maxY = minY;
    for (const CGPoint& p : path->points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

void CGPathApplyWithBlock(CGPathRef path, const CGPathApplyBlock& block) {
    if (path == nullptr) {
        return;
    }
    for (const StoredElement& stored : path->elements) {
        // A close has no points and gets null; every other element points into the path's own
        // point list rather than into a copy.
        const CGPoint* points = pointCount(stored.type) == 0 ? nullptr : &path->points[stored.firstPoint];
        const CGPathElement element{stored.type, points};
        block(&element);
    }
}
