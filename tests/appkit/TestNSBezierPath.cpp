/*
 * Checks how paths are built (ovals, arcs, rounded rectangles and plain move/line steps) by
 * reading each element back through elementsOf and comparing its points with coordinates worked
 * out from the circle or rectangle. The arc cases are a parameter table run by one test body. Most
 * of the geometry uses a circle centred at (225, 274.5) with radius 130.
 */
#include "platform/appkit/NSBezierPath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One path element: its kind and exactly the points that kind uses.
struct Element {
    NSBezierPathElement kind;
    std::vector<NSPoint> points;
};

std::vector<Element> elementsOf(const NSBezierPath& path) {
    std::vector<Element> result;
    for (std::size_t i = 0; i < path.elementCount(); ++i) {
        NSPoint points[3];
        NSBezierPathElement kind = path.elementAtIndexAssociatedPoints(i, points);
        // The call fills up to three points. A curve uses all three (two control points, then the
        // end point), a close uses none, and a move or line uses one, so only the first `count`
        // are copied.
        std::size_t count = kind == NSBezierPathElementCurveTo     ? 3
                            : kind == NSBezierPathElementClosePath ? 0
                                                                   : 1;
        result.push_back(Element{kind, std::vector<NSPoint>(points, points + count)});
    }
    return result;
}

void expectPoint(NSPoint actual, double x, double y, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.x, x, tolerance);
    EXPECT_NEAR(actual.y, y, tolerance);
}

double distanceFrom(NSPoint p, NSPoint centre) {
    return std::hypot(p.x - centre.x, p.y - centre.y);
}

TEST(NSBezierPath, OvalIsFourCurvesAndAClose) {
    // A rectangle at (95, 144.5) with sides of 260 has its centre at (225, 274.5) and radius 130.
    // Angle 0 is the rightmost point, (355, 274.5), where the oval starts.
    auto oval = NSBezierPath::bezierPathWithOvalInRect(NSMakeRect(95, 144.5, 260, 260));
    std::vector<Element> elements = elementsOf(*oval);
    ASSERT_EQ(elements.size(), 6u);
    EXPECT_EQ(elements[0].kind, NSBezierPathElementMoveTo);
    expectPoint(elements[0].points[0], 355, 274.5);
    // Counter-clockwise: the top, the left, the bottom, back to the right.
    double ends[4][2] = {{225, 404.5}, {95, 274.5}, {225, 144.5}, {355, 274.5}};
    for (int i = 0; i < 4; ++i) {
        const Element& curve = elements[static_cast<std::size_t>(i) + 1];
        ASSERT_EQ(curve.kind, NSBezierPathElementCurveTo);
        expectPoint(curve.points[2], ends[i][0], ends[i][1]);
    }
    EXPECT_EQ(elements[5].kind, NSBezierPathElementClosePath);
    // The first control point leaves the start straight upwards.
    EXPECT_DOUBLE_EQ(elements[1].points[0].x, 355);
    EXPECT_GT(elements[1].points[0].y, 274.5);
    EXPECT_TRUE(CGRectEqualToRect(oval->bounds(), NSMakeRect(95, 144.5, 260, 260)));
}

// The angles are in degrees. `first` and `last` are the expected first and last points of the arc.
struct ArcCase {
    const char* name;
    double start;
    double end;
    bool clockwise;
    NSPoint first;
    NSPoint last;
    NSPoint passesNear; // a point the arc must go through (its middle)
};

class ArcTest : public ::testing::TestWithParam<ArcCase> {};

// The test requires some curve to end exactly at `passesNear`, so the arc must be split there.
// With y up, for example, 180 → 360 clockwise passes the top (225, 404.5), while counter-clockwise
// it passes the bottom (225, 144.5).
TEST_P(ArcTest, RunsTheAskedWayRound) {
    const ArcCase& c = GetParam();
    NSPoint centre = NSMakePoint(225, 274.5);
    auto arc = NSBezierPath::bezierPath();
    arc->appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(centre, 130, c.start, c.end,
                                                                            c.clockwise);
    std::vector<Element> elements = elementsOf(*arc);
    ASSERT_GE(elements.size(), 2u);
    EXPECT_EQ(elements.front().kind, NSBezierPathElementMoveTo);
    expectPoint(elements.front().points[0], c.first.x, c.first.y, 1e-9);
    expectPoint(elements.back().points.back(), c.last.x, c.last.y, 1e-9);
    bool passes = false;
    for (const Element& element : elements) {
        EXPECT_NE(element.kind, NSBezierPathElementClosePath);
        if (element.kind == NSBezierPathElementCurveTo) {
            EXPECT_NEAR(distanceFrom(element.points[2], centre), 130, 1e-9);
            passes = passes || distanceFrom(element.points[2], c.passesNear) < 1e-6;
        }
    }
    EXPECT_TRUE(passes);
}

// The name function turns each case's `name` into the suffix of its test's name.
INSTANTIATE_TEST_SUITE_P(
    Arcs, ArcTest,
    ::testing::Values(ArcCase{"upperClockwise", 180, 360, true, {95, 274.5}, {355, 274.5}, {225, 404.5}},
                      ArcCase{"lowerClockwise", 360, 180, true, {355, 274.5}, {95, 274.5}, {225, 144.5}},
                      ArcCase{
                          "lowerCounterClockwise", 180, 360, false, {95, 274.5}, {355, 274.5}, {225, 144.5}},
                      ArcCase{"quarter", 0, 90, false, {355, 274.5}, {225, 404.5}, {225, 404.5}}),
    [](const ::testing::TestParamInfo<ArcCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(NSBezierPath, ArcMidpointsLieOnTheCircle) {
    // The cubic pieces are close to the true circle between their ends too.
    auto arc = NSBezierPath::bezierPath();
    arc->appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(NSMakePoint(0, 0), 100, 180, 360,
                                                                            true);
    NSPoint from = NSMakePoint(-100, 0);
    for (std::size_t i = 1; i < arc->elementCount(); ++i) {
        NSPoint p[3];
        ASSERT_EQ(arc->elementAtIndexAssociatedPoints(i, p), NSBezierPathElementCurveTo);
        NSPoint mid = NSMakePoint(0.125 * from.x + 0.375 * p[0].x + 0.375 * p[1].x + 0.125 * p[2].x,
                                  0.125 * from.y + 0.375 * p[0].y + 0.375 * p[1].y + 0.125 * p[2].y);
        EXPECT_NEAR(distanceFrom(mid, NSMakePoint(0, 0)), 100, 0.03);
        from = p[2];
    }
}

// After the move to (0, 0), the arc's start at angle 0 on the circle about (50, 0) with radius 10
// is (60, 0). It is joined to the open path with a line, not a new move.
TEST(NSBezierPath, ArcOnAnOpenPathJoinsWithALine) {
    auto path = NSBezierPath::bezierPath();
    path->moveToPoint(NSMakePoint(0, 0));
    path->appendBezierPathWithArcWithCenterRadiusStartAngleEndAngleClockwise(NSMakePoint(50, 0), 10, 0, 90,
                                                                             false);
    NSPoint p[3];
    EXPECT_EQ(path->elementAtIndexAssociatedPoints(1, p), NSBezierPathElementLineTo);
    expectPoint(p[0], 60, 0);
}

// The second moveTo starts a separate stroke inside the same path. Points are kept exactly as
// given, and currentPoint is the last one added.
TEST(NSBezierPath, ArrowStepsStayAsGiven) {
    auto arrow = NSBezierPath::bezierPath();
    arrow->moveToPoint(NSMakePoint(224.77, 333.75));
    arrow->lineToPoint(NSMakePoint(224.77, 270.19));
    arrow->moveToPoint(NSMakePoint(239.77, 282.75));
    arrow->lineToPoint(NSMakePoint(224.37, 268.75));
    arrow->lineToPoint(NSMakePoint(208.77, 282.75));
    std::vector<Element> elements = elementsOf(*arrow);
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements[2].kind, NSBezierPathElementMoveTo);
    expectPoint(elements[3].points[0], 224.37, 268.75);
    expectPoint(arrow->currentPoint(), 208.77, 282.75);
}

TEST(NSBezierPath, RoundedRectCornersAreLimitedToTheRect) {
    // The start is the bottom edge moved in by the radius: 1.5 + 4 = 5.5. A radius of 50 on a
    // 4-high rectangle is too large, yet the bounds still match the rectangle. A radius of 0 gives
    // 5 elements.
    auto bezel = NSBezierPath::bezierPathWithRoundedRectXRadiusYRadius(NSMakeRect(1.5, 1.5, 97, 26), 4, 4);
    EXPECT_TRUE(CGRectEqualToRect(bezel->bounds(), NSMakeRect(1.5, 1.5, 97, 26)));
    NSPoint p[3];
    EXPECT_EQ(bezel->elementAtIndexAssociatedPoints(0, p), NSBezierPathElementMoveTo);
    expectPoint(p[0], 5.5, 1.5);
    auto pill = NSBezierPath::bezierPathWithRoundedRectXRadiusYRadius(NSMakeRect(0, 0, 10, 4), 50, 50);
    EXPECT_TRUE(CGRectEqualToRect(pill->bounds(), NSMakeRect(0, 0, 10, 4)));
    auto square = NSBezierPath::bezierPathWithRoundedRectXRadiusYRadius(NSMakeRect(0, 0, 10, 10), 0, 0);
    EXPECT_EQ(square->elementCount(), 5u);
}

TEST(NSBezierPath, LineWidthDefaultsToOne) {
    auto path = NSBezierPath::bezierPath();
    EXPECT_DOUBLE_EQ(path->lineWidth(), 1);
    EXPECT_TRUE(path->isEmpty());
    path->setLineWidth(4);
    EXPECT_DOUBLE_EQ(path->lineWidth(), 4);
    // An empty path reports isEmpty, and its line width starts at 1.
    path->stroke(); // outside a drawing pass: nothing happens
}

} // namespace
