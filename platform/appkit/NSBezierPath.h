// A path of lines and cubic curves in points, with its own line width, stroked or filled in the
// current graphics context with its colours.
//
//     auto arc = NSBezierPath::bezierPath();
//     arc->appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(NSMakePoint(225, 274.5), 130,
//     180, 360, true);
#pragma once

#include "platform/appkit/NSGeometry.h"
#include "platform/appkit/Painter.h"
#include "platform/cg/CGPath.h"
#include "platform/foundation/NSObject.h"

#include <cstddef>
#include <memory>

enum NSBezierPathElement : int {
    NSBezierPathElementMoveTo = 0,
    NSBezierPathElementLineTo = 1,
    NSBezierPathElementCurveTo = 2,
    NSBezierPathElementClosePath = 3,
};

enum NSLineCapStyle : int {
    NSLineCapStyleButt = 0,
    NSLineCapStyleRound = 1,
    NSLineCapStyleSquare = 2,
};

enum NSLineJoinStyle : int {
    NSLineJoinStyleMiter = 0,
    NSLineJoinStyleRound = 1,
    NSLineJoinStyleBevel = 2,
};

class NSBezierPath final : public NSObject {
public:
    static std::shared_ptr<NSBezierPath> bezierPath();
    static std::shared_ptr<NSBezierPath> bezierPathWithRect(NSRect rect);
    // Four curves counter-clockwise from the right-hand end of the middle line, then a close.
    static std::shared_ptr<NSBezierPath> bezierPathWithOvalInRect(NSRect rect);
    // Radii are limited to half the width and half the height.
    static std::shared_ptr<NSBezierPath> bezierPathWithRoundedRectXRadiusYRadius(NSRect rect, CGFloat xRadius,
                                                                                 CGFloat yRadius);

    void moveToPoint(NSPoint point);
    // Lines and curves without a current point start at the origin.
    void lineToPoint(NSPoint point);
    void curveToPointControlPoint1ControlPoint2(NSPoint end, NSPoint control1, NSPoint control2);
    void closePath();
    // Angles in degrees counter-clockwise from the x axis; a line joins the arc's start to an
    // open path, a move starts it on an empty one. Clockwise runs the other way round.
    void appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(NSPoint center, CGFloat radius,
                                                                            CGFloat startAngle,
                                                                            CGFloat endAngle, bool clockwise);

    std::size_t elementCount() const { return elements_.size(); }
    // Writes the element's points into `points` (1 for a move or line, 3 for a curve: control 1,
    // control 2, end; none for a close). An index out of range is a programming error.
    NSBezierPathElement elementAtIndexAssociatedPoints(std::size_t index, NSPoint* points) const;
    // A new Core Graphics path with the same elements, element by element; the caller releases it.
    CGMutablePathRef copyCGPath() const;
    bool isEmpty() const { return elements_.empty(); }
    NSPoint currentPoint() const { return current_; }
    // The box of every point, control points included.
    NSRect bounds() const;
    const zkv::PathElements& elements() const { return elements_; }

    CGFloat lineWidth() const { return lineWidth_; }
    void setLineWidth(CGFloat width) { lineWidth_ = width; }

    // In the current graphics context, with its stroke or fill colour; nothing outside a drawing pass.
    void stroke() const;
    void fill() const;

private:
    friend class NSObject;
    NSBezierPath() = default;

    void appendArcPiece(NSPoint center, CGFloat radius, double from, double sweep);

    zkv::PathElements elements_;
    NSPoint current_ = NSZeroPoint;
    NSPoint subpathStart_ = NSZeroPoint;
    bool open_ = false;
    CGFloat lineWidth_ = 1;
    NSLineCapStyle lineCap_ = NSLineCapStyleButt;
    NSLineJoinStyle lineJoin_ = NSLineJoinStyleMiter;
};
