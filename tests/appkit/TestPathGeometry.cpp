/*
 * Tests of path length and trimming over the elements of NSBezierPath and Core Graphics paths.
 * square() gives a 10 × 10 rectangle whose closing segment counts as its fourth side, so the trim
 * fractions below are shares of 40. Parameterised cases check where each trimmed piece starts and
 * ends; the curve tests check that cut cubic pieces stay near the circle and that quadratic Core
 * Graphics segments come back as cubics.
 */
#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/PathGeometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using zkv::PathElementKind;
using zkv::PathElements;

PathElements square() {
    // Per the trim cases, the outline runs from (0,0) to (10,0), (10,10), (0,10) and closes back
    // to (0,0).
    return NSBezierPath::bezierPathWithRect(NSMakeRect(0, 0, 10, 10))->elements();
}

CGPoint endOf(const zkv::PathElement& element) {
    // A curveTo holds two control points and then its end point at index 2; every other kind keeps
    // its point at index 0.
    return element.kind == PathElementKind::curveTo ? element.points[2] : element.points[0];
}

TEST(PathGeometry, LengthsOfLinesClosesAndCircles) {
    EXPECT_NEAR(zkv::pathLength(square()), 40, 1e-9); // the close counts as the fourth side
    auto circle = NSBezierPath::bezierPathWithOvalInRect(NSMakeRect(95, 144.5, 260, 260));
    // Four cubic quarters bulge past the true circle by about a ten-thousandth of its length.
    EXPECT_NEAR(zkv::pathLength(circle->elements()), 2 * std::numbers::pi * 130, 0.12);
    // An empty element list has length 0.
    EXPECT_EQ(zkv::pathLength({}), 0);
}

// One trim: its name, the start and end fractions, the expected length and the first and last
// points of the result.
struct TrimCase {
    const char* name;
    double start;
    double end;
    double length;
    CGPoint first;
    CGPoint last;
};

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, KeepsTheShareOfTheLength) {
    const TrimCase& c = GetParam();
    PathElements trimmed = zkv::trimPath(square(), c.start, c.end);
    ASSERT_FALSE(trimmed.empty());
    EXPECT_EQ(trimmed.front().kind, PathElementKind::moveTo);
    EXPECT_NEAR(zkv::pathLength(trimmed), c.length, 1e-9);
    EXPECT_NEAR(trimmed.front().points[0].x, c.first.x, 1e-9);
    EXPECT_NEAR(trimmed.front().points[0].y, c.first.y, 1e-9);
    EXPECT_NEAR(endOf(trimmed.back()).x, c.last.x, 1e-9);
    EXPECT_NEAR(endOf(trimmed.back()).y, c.last.y, 1e-9);
}

// For "intoTheClose", 0.5 × 40 = 20 lands at (10,10) and 0.875 × 40 = 35 lies 5 along the closing
// side from (0,10), at (0,5); for "clampedRange", the start of -1 is clamped to 0 and 0.25 × 40 =
// 10 ends at (10,0).
INSTANTIATE_TEST_SUITE_P(Square, TrimTest,
                         ::testing::Values(TrimCase{"firstHalf", 0, 0.5, 20, {0, 0}, {10, 10}},
                                           TrimCase{"middle", 0.125, 0.375, 10, {5, 0}, {10, 5}},
                                           TrimCase{"intoTheClose", 0.5, 0.875, 15, {10, 10}, {0, 5}},
                                           TrimCase{"clampedRange", -1, 0.25, 10, {0, 0}, {10, 0}}),
                         [](const ::testing::TestParamInfo<TrimCase>& caseInfo) {
                             // The case's name becomes the test's suffix.
                             return std::string(caseInfo.param.name);
                         });

TEST(PathGeometry, WholeRangeKeepsThePathAndEmptyRangeDrawsNothing) {
    PathElements path = square();
    // The whole range keeps every element, the trailing close included.
    EXPECT_EQ(zkv::trimPath(path, 0, 1).size(), path.size());
    EXPECT_EQ(zkv::trimPath(path, 0, 1).back().kind, PathElementKind::close);
    // Equal, reversed or zero-width bounds give no elements at all, not even a moveTo.
    EXPECT_TRUE(zkv::trimPath(path, 0.5, 0.5).empty());
    EXPECT_TRUE(zkv::trimPath(path, 0.7, 0.2).empty());
    EXPECT_TRUE(zkv::trimPath(path, 0, 0).empty());
}

TEST(PathGeometry, HalfAnArcIsAQuarterCircleEndingAtTheTop) {
    auto arc = NSBezierPath::bezierPath();
    // The test expects half of this arc, from 180 to 360 degrees, to end directly above the
    // centre, at 274.5 + 130 = 404.5.
    arc->appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(NSMakePoint(225, 274.5), 130, 180,
                                                                            360, true);
    PathElements half = zkv::trimPath(arc->elements(), 0, 0.5);
    EXPECT_NEAR(zkv::pathLength(half), std::numbers::pi * 130 / 2, 0.05);
    CGPoint end = endOf(half.back());
    EXPECT_NEAR(end.x, 225, 0.05);
    EXPECT_NEAR(end.y, 404.5, 0.05);
}

TEST(PathGeometry, CutCurvesStayOnTheCircle) {
    // The circle is centred on the origin with radius 100, so every end point's distance from the
    // origin should be 100.
    auto circle = NSBezierPath::bezierPathWithOvalInRect(NSMakeRect(-100, -100, 200, 200));
    PathElements piece = zkv::trimPath(circle->elements(), 0.1, 0.3);
    for (const zkv::PathElement& element : piece) {
        CGPoint p = endOf(element);
        EXPECT_NEAR(std::hypot(p.x, p.y), 100, 0.05);
    }
    // 0.2 of the circumference of 200π is about 125.7.
    EXPECT_NEAR(zkv::pathLength(piece), 0.2 * 2 * std::numbers::pi * 100, 0.1);
}

TEST(PathGeometry, SeparateSubpathsStaySeparate) {
    auto arrow = NSBezierPath::bezierPath();
    arrow->moveToPoint(NSMakePoint(0, 0));
    arrow->lineToPoint(NSMakePoint(0, 10));
    arrow->moveToPoint(NSMakePoint(5, 0));
    arrow->lineToPoint(NSMakePoint(5, 10));
    // The two lines total 20, so 0.25 to 0.75 covers 5 to 15: the second half of the first line
    // and the first half of the second, each kept behind its own moveTo.
    PathElements trimmed = zkv::trimPath(arrow->elements(), 0.25, 0.75);
    ASSERT_EQ(trimmed.size(), 4u);
    EXPECT_EQ(trimmed[2].kind, PathElementKind::moveTo);
    EXPECT_DOUBLE_EQ(trimmed[2].points[0].x, 5);
    EXPECT_NEAR(zkv::pathLength(trimmed), 10, 1e-9);
}

TEST(PathGeometry, QuadraticCurvesOfCoreGraphicsPathsBecomeCubics) {
    CGMutablePathRef path = CGPathCreateMutable();
    CGPathMoveToPoint(path, nullptr, 0, 0);
    // The first cubic control point lies two thirds of the way from (0,0) to the quadratic control
    // point (5,10), at (10/3, 20/3).
    CGPathAddQuadCurveToPoint(path, nullptr, 5, 10, 10, 0);
    CGPathCloseSubpath(path);
    PathElements elements = zkv::pathElementsOf(path);
    CGPathRelease(path);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1].kind, PathElementKind::curveTo);
    EXPECT_NEAR(elements[1].points[0].y, 20.0 / 3, 1e-9);
    EXPECT_EQ(elements[2].kind, PathElementKind::close);
    // A null path gives no elements.
    EXPECT_TRUE(zkv::pathElementsOf(nullptr).empty());
}

} // namespace
