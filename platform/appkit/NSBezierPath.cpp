/*
 * Builds a path as a list of move, line, cubic-curve and close elements, tracking the current
 * point, the start of the subpath and whether a subpath is open. The rect, oval and rounded-rect
 * factories standardize their rectangle and emit elements through the same builder methods. Arcs
 * are split into pieces of at most 90 degrees, each drawn as one cubic. copyCGPath reads the
 * elements back one by one by index to rebuild a Core Graphics path, and stroke and fill hand the
 * whole list to the current context's painter.
 */
#include "platform/appkit/NSBezierPath.h"

#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/PathGeometry.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace {

// Control-point distance, as a share of the radius, of a cubic quarter circle.
constexpr double kQuarterCircle = 0.5522847498307936;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// The point on the circle at `angle` radians counter-clockwise from the x axis.
NSPoint onCircle(NSPoint center, CGFloat radius, double angle) {
    return NSMakePoint(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
}

// Any style other than round or square maps to butt.
zkv::LineCap capOf(NSLineCapStyle cap) {
    return cap == NSLineCapStyleRound    ? zkv::LineCap::round
           : cap == NSLineCapStyleSquare ? zkv::LineCap::square
                                         : zkv::LineCap::butt;
}

// Any style other than round or bevel maps to miter.
zkv::LineJoin joinOf(NSLineJoinStyle join) {
    return join == NSLineJoinStyleRound   ? zkv::LineJoin::round
           : join == NSLineJoinStyleBevel ? zkv::LineJoin::bevel
                                          : zkv::LineJoin::miter;
}

} // namespace

std::shared_ptr<NSBezierPath> NSBezierPath::bezierPath() {
    return construct<NSBezierPath>();
}

std::shared_ptr<NSBezierPath> NSBezierPath::bezierPathWithRect(NSRect rect) {
    // Standardizing makes width and height non-negative, so the corners come out in order:
    // bottom-left, bottom-right, top-right, top-left, then a close back to the first.
    rect = CGRectStandardize(rect);
    auto path = bezierPath();
    path->moveToPoint(rect.origin);
    path->lineToPoint(NSMakePoint(CGRectGetMaxX(rect), CGRectGetMinY(rect)));
    path->lineToPoint(NSMakePoint(CGRectGetMaxX(rect), CGRectGetMaxY(rect)));
    path->lineToPoint(NSMakePoint(CGRectGetMinX(rect), CGRectGetMaxY(rect)));
    path->closePath();
    return path;
}

std::shared_ptr<NSBezierPath> NSBezierPath::bezierPathWithOvalInRect(NSRect rect) {
    rect = CGRectStandardize(rect);
    auto path = bezierPath();
    CGFloat cx = CGRectGetMidX(rect);
    CGFloat cy = CGRectGetMidY(rect);
    // Each quarter of the ellipse uses control points offset by this share of the half-axis; for a
    // 100 by 50 rect, kx is about 27.6 and ky about 13.8.
    CGFloat kx = kQuarterCircle * rect.size.width / 2;
    CGFloat ky = kQuarterCircle * rect.size.height / 2;
    CGFloat minX = CGRectGetMinX(rect), maxX = CGRectGetMaxX(rect);
    CGFloat minY = CGRectGetMinY(rect), maxY = CGRectGetMaxY(rect);
    path->moveToPoint(NSMakePoint(maxX, cy));
    path->curveToPointControlPoint1ControlPoint2(NSMakePoint(cx, maxY), NSMakePoint(maxX, cy + ky),
                                                 NSMakePoint(cx + kx, maxY));
    path->curveToPointControlPoint1ControlPoint2(NSMakePoint(minX, cy), NSMakePoint(cx - kx, maxY),
                                                 NSMakePoint(minX, cy + ky));
    path->curveToPointControlPoint1ControlPoint2(NSMakePoint(cx, minY), NSMakePoint(minX, cy - ky),
                                                 NSMakePoint(cx - kx, minY));
    path->curveToPointControlPoint1ControlPoint2(NSMakePoint(maxX, cy), NSMakePoint(cx + kx, minY),
                                                 NSMakePoint(maxX, cy - ky));
    path->closePath();
    return path;
}

std::shared_ptr<NSBezierPath>
NSBezierPath::bezierPathWithRoundedRectXRadiusYRadius(NSRect rect, CGFloat xRadius, CGFloat yRadius) {
    rect = CGRectStandardize(rect);
    // Clamping keeps each corner within half a side, so the straight edges never run backwards; a
    // 100 by 40 rect asked for radii of 30 gets rx 30 and ry 20. Negative radii become 0.
    CGFloat rx = std::clamp(xRadius, 0.0, rect.size.width / 2);
    CGFloat ry = std::clamp(yRadius, 0.0, rect.size.height / 2);
    // A zero radius on either axis, whether asked for or forced by a zero-size side, leaves a
    // plain rectangle.
    if (rx == 0 || ry == 0) {
        return bezierPathWithRect(rect);
    }
    CGFloat minX = CGRectGetMinX(rect), maxX = CGRectGetMaxX(rect);
    CGFloat minY = CGRectGetMinY(rect), maxY = CGRectGetMaxY(rect);
    CGFloat kx = kQuarterCircle * rx;
    CGFloat ky = kQuarterCircle * ry;
    auto path = bezierPath();
    // Starts just after the bottom-left corner and runs counter-clockwise: bottom edge,
    // bottom-right corner, right edge and so on. Each corner is a quarter-ellipse curve.
    path->moveToPoint(NSMakePoint(minX + rx, minY));
    path->lineToPoint(NSMakePoint(maxX - rx, minY));
    path->curveToPointControlPoint1ControlPoint2(
        NSMakePoint(maxX, minY + ry), NSMakePoint(maxX - rx + kx, minY), NSMakePoint(maxX, minY + ry - ky));
    path->lineToPoint(NSMakePoint(maxX, maxY - ry));
    path->curveToPointControlPoint1ControlPoint2(
        NSMakePoint(maxX - rx, maxY), NSMakePoint(maxX, maxY - ry + ky), NSMakePoint(maxX - rx + kx, maxY));
    path->lineToPoint(NSMakePoint(minX + rx, maxY));
    path->curveToPointControlPoint1ControlPoint2(
        NSMakePoint(minX, maxY - ry), NSMakePoint(minX + rx - kx, maxY), NSMakePoint(minX, maxY - ry + ky));
    path->lineToPoint(NSMakePoint(minX, minY + ry));
    path->curveToPointControlPoint1ControlPoint2(
        NSMakePoint(minX + rx, minY), NSMakePoint(minX, minY + ry - ky), NSMakePoint(minX + rx - kx, minY));
    path->closePath();
    return path;
}

void NSBezierPath::moveToPoint(NSPoint point) {
    elements_.push_back(zkv::PathElement{zkv::PathElementKind::moveTo, {point}});
    // A move starts a new subpath, and its point is where a later close returns to.
    current_ = subpathStart_ = point;
    open_ = true;
}

void NSBezierPath::lineToPoint(NSPoint point) {
    // With no open subpath (nothing yet, or just closed), a move to the current point opens one
    // first. On a new path that is the origin; after a close it is the last subpath's start.
    if (!open_) {
        moveToPoint(current_);
    }
    elements_.push_back(zkv::PathElement{zkv::PathElementKind::lineTo, {point}});
    current_ = point;
}

void NSBezierPath::curveToPointControlPoint1ControlPoint2(NSPoint end, NSPoint control1, NSPoint control2) {
    if (!open_) {
        moveToPoint(current_);
    }
    elements_.push_back(zkv::PathElement{zkv::PathElementKind::curveTo, {control1, control2, end}});
    current_ = end;
}

void NSBezierPath::closePath() {
    // Closing with no open subpath, as on an empty path or on a second close in a row, adds
    // nothing.
    if (!open_) {
        return;
    }
    elements_.push_back(zkv::PathElement{zkv::PathElementKind::close, {}});
    // The current point goes back to the subpath's start, so the next line or curve begins a new
    // subpath there.
    current_ = subpathStart_;
    open_ = false;
}

void NSBezierPath::appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(
    NSPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise) {
    // The sweep is taken the asked way round, less than one full turn.
    double turn = clockwise ? startAngle - endAngle : endAngle - startAngle;
    // Example: start 180, end 360, clockwise. Turn is -180, fmod keeps -180, and adding 360 gives
    // a sweep of 180. That is drawn as two 90 degree pieces, from 180 to 90 and from 90 to 0.
    double sweep = std::fmod(turn, 360.0);
    if (sweep < 0) {
        sweep += 360;
    }
    // A non-zero turn that is a whole number of turns, such as 0 to 360, draws a full circle.
    // Equal angles give a sweep of 0, so only the move or line to the start is added.
    if (sweep == 0 && turn != 0) {
        sweep = 360;
    }
    NSPoint start = onCircle(center, radius, radians(startAngle));
    // Only a path with no elements gets a move. After a close, lineToPoint first reopens the path
    // at the last subpath's start, then draws a line to the arc's start.
    if (elements_.empty()) {
        moveToPoint(start);
    } else {
        lineToPoint(start);
    }
    double direction = clockwise ? -1 : 1;
    // Pieces of at most 90 degrees: a 270 sweep gives three full pieces, and a 100 sweep gives one
    // of 90 and one of 10.
    int pieces = static_cast<int>(std::ceil(sweep / 90.0));
    for (int i = 0; i < pieces; ++i) {
        double piece = std::min(90.0, sweep - 90.0 * i);
        // Each piece starts where the previous one ended, with a signed sweep so that clockwise
        // pieces run backwards.
        appendArcPiece(center, radius, radians(startAngle + direction * 90.0 * i),
                       radians(direction * piece));
    }
}

void NSBezierPath::appendArcPiece(NSPoint center, CGFloat radius, double from, double sweep) {
    // Length of the control arm for a circular arc of this sweep; at 90 degrees it is about 0.5523
    // times the radius, the same as kQuarterCircle. A negative sweep makes k negative, which flips
    // the tangents for clockwise pieces.
    double k = 4.0 / 3.0 * std::tan(sweep / 4) * radius;
    double to = from + sweep;
    NSPoint p0 = onCircle(center, radius, from);
    NSPoint p3 = onCircle(center, radius, to);
    // Control points lie along the tangents: direction (-sin, cos) at the start, and its reverse
    // at the end.
    NSPoint c1 = NSMakePoint(p0.x - k * std::sin(from), p0.y + k * std::cos(from));
    NSPoint c2 = NSMakePoint(p3.x + k * std::sin(to), p3.y - k * std::cos(to));
    curveToPointControlPoint1ControlPoint2(p3, c1, c2);
}

NSBezierPathElement NSBezierPath::elementAtIndexAssociatedPoints(std::size_t index, NSPoint* points) const {
    // The caller's array must hold three points for a curve. A close writes none and leaves the
    // array untouched.
    assert(index < elements_.size());
    const zkv::PathElement& element = elements_[index];
    switch (element.kind) {
    case zkv::PathElementKind::moveTo:
        points[0] = element.points[0];
        return NSBezierPathElementMoveTo;
    case zkv::PathElementKind::lineTo:
        points[0] = element.points[0];
        return NSBezierPathElementLineTo;
    case zkv::PathElementKind::curveTo:
        std::copy(element.points.begin(), element.points.end(), points);
        return NSBezierPathElementCurveTo;
    case zkv::PathElementKind::close:
        break;
    }
    return NSBezierPathElementClosePath;
}

CGMutablePathRef NSBezierPath::copyCGPath() const {
    CGMutablePathRef path = CGPathCreateMutable();
    // One three-point buffer serves every element, since each case reads only the points its kind
    // wrote.
    NSPoint points[3] = {};
    for (std::size_t i = 0; i < elementCount(); ++i) {
        switch (elementAtIndexAssociatedPoints(i, points)) {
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

NSRect NSBezierPath::bounds() const {
    return zkv::pathBoundingBox(elements_);
}

void NSBezierPath::stroke() const {
    // The colour comes from the context, while width, cap and join come from this path.
    if (std::shared_ptr<NSGraphicsContext> context = NSGraphicsContext::currentContext()) {
        context->painter().strokePath(elements_, context->strokeColor(),
                                      zkv::StrokeStyle{lineWidth_, capOf(lineCap_), joinOf(lineJoin_)});
    }
}

void NSBezierPath::fill() const {
    // The fill colour comes from the context; the path's line width plays no part.
    if (std::shared_ptr<NSGraphicsContext> context = NSGraphicsContext::currentContext()) {
        context->painter().fillPath(elements_, context->fillColor(), false);
    }
}
