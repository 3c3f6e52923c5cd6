// Core Graphics paths: sub-paths of lines and Bézier curves, read back element by element.
//
//     CGMutablePathRef path = CGPathCreateMutable();
//     CGPathMoveToPoint(path, nullptr, 12, 472);
//     CGPathAddLineToPoint(path, nullptr, 438, 472);
//     CGPathApplyWithBlock(path, [](const CGPathElement* element) { ... });
//     CGPathRelease(path);
#pragma once

#include "platform/cg/CGGeometry.h"

#include <cstddef>
#include <functional>

struct CGPath;
using CGPathRef = const CGPath*;
using CGMutablePathRef = CGPath*;

enum CGPathElementType : std::int32_t {
    kCGPathElementMoveToPoint = 0,
    kCGPathElementAddLineToPoint = 1,
    kCGPathElementAddQuadCurveToPoint = 2,
    kCGPathElementAddCurveToPoint = 3,
    kCGPathElementCloseSubpath = 4,
};

// points holds 1 point for a move or a line, 2 for a quadratic curve (control, end),
// 3 for a cubic curve (control 1, control 2, end), none for a close.
struct CGPathElement {
    CGPathElementType type;
    const CGPoint* points;
};

using CGPathApplyBlock = std::function<void(const CGPathElement* element)>;

// One reference to the caller.
CGMutablePathRef CGPathCreateMutable();
// Both accept null; retain returns its argument.
CGPathRef CGPathRetain(CGPathRef path);
void CGPathRelease(CGPathRef path);

// m, when not null, transforms the points before they are added.
void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y);
// A line or curve without a current point starts a sub-path at its first point.
void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddQuadCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cpx, CGFloat cpy,
                               CGFloat x, CGFloat y);
void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat cp1x, CGFloat cp1y,
                           CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
// Does nothing when no sub-path is open.
void CGPathCloseSubpath(CGMutablePathRef path);

bool CGPathIsEmpty(CGPathRef path);
// The box of every point, control points included; CGRectZero for an empty path.
CGRect CGPathGetBoundingBox(CGPathRef path);

// Calls block once per element, in order.
void CGPathApplyWithBlock(CGPathRef path, const CGPathApplyBlock& block);
