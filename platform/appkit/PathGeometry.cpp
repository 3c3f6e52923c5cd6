/*
 * Converts Core Graphics paths into element lists, measures them, and cuts out the part between
 * two shares of their length. segmentsOf turns elements into measured segments: lines, closes
 * drawn as lines, and cubics measured over kCurveSamples straight chords. pathLength sums those
 * lengths. trimPath walks them with a running length and cuts each touched segment with pieceOf,
 * which cuts curves by finding a parameter from a length and splitting twice. pathBoundingBox
 * reads element points directly.
 */
#include "platform/appkit/PathGeometry.h"

#include <algorithm>
#include <cmath>

namespace zkv {

namespace {

// Enough straight pieces per curve for lengths well under a hundredth of a point off on screen sizes.
constexpr int kCurveSamples = 64;

// A cubic Bézier: p0 is the start, c1 and c2 are the controls, p3 is the end.
struct Cubic {
    CGPoint p0, c1, c2, p3;
};

// One drawn piece: a line (a cubic with its control points on the ends) or a curve.
struct Segment {
    Cubic cubic;
    bool isCurve = false;
    bool startsSubpath = false;
    // For curves this is the sum of the sampled chords, which lies slightly under the true length.
    double length = 0;
};

CGPoint lerp(CGPoint a, CGPoint b, double t) {
    return CGPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

double distance(CGPoint a, CGPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

CGPoint pointOn(const Cubic& c, double t) {
    CGPoint a = lerp(c.p0, c.c1, t);
    CGPoint b = lerp(c.c1, c.c2, t);
    CGPoint d = lerp(c.c2, c.p3, t);
    // Three rounds of interpolation give the point at t; a t of 0 gives p0 and a t of 1 gives p3.
    return lerp(lerp(a, b, t), lerp(b, d, t), t);
}

// The two halves of c, split at t (de Casteljau).
std::pair<Cubic, Cubic> split(const Cubic& c, double t) {
    CGPoint a = lerp(c.p0, c.c1, t);
    CGPoint b = lerp(c.c1, c.c2, t);
    CGPoint d = lerp(c.c2, c.p3, t);
    CGPoint ab = lerp(a, b, t);
    CGPoint bd = lerp(b, d, t);
    CGPoint mid = lerp(ab, bd, t);
    return {Cubic{c.p0, a, ab, mid}, Cubic{mid, bd, d, c.p3}};
}

Cubic between(const Cubic& c, double t0, double t1) {
    // A t1 of 0 would divide by zero below, so the piece is then the start point alone.
    if (t1 <= 0) {
        return Cubic{c.p0, c.p0, c.p0, c.p0};
    }
    Cubic left = split(c, t1).first;
    // The left half runs over 0…1 again, so t0 is scaled by 1/t1. For example, 0.25…0.5 splits at
    // 0.5, then splits that half at 0.25/0.5 = 0.5.
    return split(left, t0 / t1).second;
}

double curveLength(const Cubic& c) {
    double length = 0;
    CGPoint previous = c.p0;
    for (int i = 1; i <= kCurveSamples; ++i) {
        CGPoint next = pointOn(c, static_cast<double>(i) / kCurveSamples);
        length += distance(previous, next);
        previous = next;
    }
    return length;
}

// The curve parameter at which `wanted` of the curve's length lies behind.
double parameterAtLength(const Cubic& c, double wanted) {
    double length = 0;
    CGPoint previous = c.p0;
    for (int i = 1; i <= kCurveSamples; ++i) {
        CGPoint next = pointOn(c, static_cast<double>(i) / kCurveSamples);
        double step = distance(previous, next);
        // Inside the step that reaches `wanted`, the parameter is interpolated linearly: half of
        // the first step gives (0 + 0.5)/64. Zero-length steps are passed over, so the division
        // never uses zero.
        if (length + step >= wanted && step > 0) {
            return (i - 1 + (wanted - length) / step) / kCurveSamples;
        }
        length += step;
        previous = next;
    }
    // A `wanted` at or past the sampled length gives the curve's end.
    return 1;
}

Segment lineSegment(CGPoint from, CGPoint to, bool startsSubpath) {
    return Segment{Cubic{from, from, to, to}, false, startsSubpath, distance(from, to)};
}

std::vector<Segment> segmentsOf(const PathElements& path) {
    std::vector<Segment> segments;
    CGPoint current = CGPointZero;
    CGPoint subpathStart = CGPointZero;
    // Marks that the next segment follows a moveTo or the path's start, so trimPath must begin a
    // new sub-path there.
    bool fresh = true;
    for (const PathElement& element : path) {
        switch (element.kind) {
        case PathElementKind::moveTo:
            current = subpathStart = element.points[0];
            fresh = true;
            // continue skips clearing fresh, so after a run of moveTos only the last point counts
            // and the next segment is still flagged.
            continue;
        case PathElementKind::lineTo:
            segments.push_back(lineSegment(current, element.points[0], fresh));
            current = element.points[0];
            break;
        case PathElementKind::curveTo: {
            Cubic cubic{current, element.points[0], element.points[1], element.points[2]};
            segments.push_back(Segment{cubic, true, fresh, curveLength(cubic)});
            current = element.points[2];
            break;
        }
        case PathElementKind::close:
            // A close becomes a measured line back to the sub-path start, so its length counts
            // toward the total.
            segments.push_back(lineSegment(current, subpathStart, fresh));
            current = subpathStart;
            break;
        }
        fresh = false;
    }
    return segments;
}

Cubic pieceOf(const Segment& segment, double from, double to) {
    if (!segment.isCurve) {
        const Cubic& c = segment.cubic;
        // A zero-length line would divide by zero here; dividing by 1 keeps both ends on p0.
        double total = segment.length > 0 ? segment.length : 1;
        // For example, from 2 to 8 on a line of length 10 gives the points at 0.2 and 0.8 of the
        // way along.
        CGPoint a = lerp(c.p0, c.p3, from / total);
        CGPoint b = lerp(c.p0, c.p3, to / total);
        return Cubic{a, a, b, b};
    }
    return between(segment.cubic, parameterAtLength(segment.cubic, from),
                   parameterAtLength(segment.cubic, to));
}

} // namespace

PathElements pathElementsOf(CGPathRef path) {
    PathElements elements;
    if (path == nullptr) {
        return elements;
    }
    CGPoint current = CGPointZero;
    CGPathApplyWithBlock(path, [&](const CGPathElement* element) {
        PathElement converted;
        switch (element->type) {
        case kCGPathElementMoveToPoint:
            converted = {PathElementKind::moveTo, {element->points[0]}};
            current = element->points[0];
            break;
        case kCGPathElementAddLineToPoint:
            converted = {PathElementKind::lineTo, {element->points[0]}};
            current = element->points[0];
            break;
        case kCGPathElementAddQuadCurveToPoint: {
            CGPoint control = element->points[0];
            CGPoint end = element->points[1];
            converted = {PathElementKind::curveTo,
                         {lerp(current, control, 2.0 / 3), lerp(end, control, 2.0 / 3), end}};
            current = end;
            break;
        }
        case kCGPathElementAddCurveToPoint:
            converted = {PathElementKind::curveTo,
                         {element->points[0], element->points[1], element->points[2]}};
            current = element->points[2];
            break;
        case kCGPathElementCloseSubpath:
            converted = {PathElementKind::close, {}};
            break;
        }
        elements.push_back(converted);
    });
    return elements;
}

double pathLength(const PathElements& path) {
    double total = 0;
    for (const Segment& segment : segmentsOf(path)) {
        total += segment.length;
    }
    return total;
}

PathElements trimPath(const PathElements& path, double start, double end) {
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    // Checked after clamping, so a range such as -1…2 also returns the path unchanged.
    if (start <= 0 && end >= 1) {
        return path;
    }
    PathElements trimmed;
    if (end <= start) {
        return trimmed;
    }
    std::vector<Segment> segments = segmentsOf(path);
    double total = 0;
    for (const Segment& segment : segments) {
        total += segment.length;
    }
    // Two lines of length 10 with start 0.25 and end 0.75 give from = 5 and to = 15.
    double from = start * total;
    double to = end * total;
    double reached = 0;
    bool joined = false; // whether the last piece ran to the end of its segment
    for (const Segment& segment : segments) {
        double s0 = reached;
        double s1 = reached + segment.length;
        reached = s1;
        double a = std::max(from, s0);
        double b = std::min(to, s1);
        // A segment wholly outside [from, to] is skipped and breaks the join. A zero-length
        // segment lying on the range is kept.
        if (b < a || (b == a && segment.length > 0)) {
            joined = false;
            continue;
        }
        Cubic piece = pieceOf(segment, a - s0, b - s0);
        // In the example, the first piece (5…10) starts mid-segment and gets a moveTo. The second
        // piece (0…5) follows one that reached its segment's end, so it continues the same
        // sub-path.
        if (!joined || segment.startsSubpath || a > s0) {
            trimmed.push_back(PathElement{PathElementKind::moveTo, {piece.p0}});
        }
        if (segment.isCurve) {
            trimmed.push_back(PathElement{PathElementKind::curveTo, {piece.c1, piece.c2, piece.p3}});
        } else {
            trimmed.push_back(PathElement{PathElementKind::lineTo, {piece.p3}});
        }
        joined = b >= s1;
    }
    return trimmed;
}

CGRect pathBoundingBox(const PathElements& path) {
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const PathElement& element : path) {
        int count = element.kind == PathElementKind::curveTo ? 3
                    : element.kind == PathElementKind::close ? 0
                                                             : 1;
        for (int i = 0; i < count; ++i) {
            CGPoint p = element.points[static_cast<std::size_t>(i)];
            minX = any ? std::min(minX, p.x) : p.x;
            minY = any ? std::min(minY, p.y) : p.y;
            maxX = any ? std::max(maxX, p.x) : p.x;
            maxY = any ? std::max(maxY, p.y) : p.y;
            any = true;
        }
    }
    // With no points the result is a zero rect at the origin.
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

} // namespace zkv
