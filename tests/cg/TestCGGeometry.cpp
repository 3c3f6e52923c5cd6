// Rectangles and affine transforms: the order in which the builders apply their steps, inversion, and
// the rectangle functions with negative sizes.
#include "platform/cg/CGGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Compares each coordinate within 1e-12 rather than exactly, because rotations by M_PI / 2 leave
// rounding residue such as a cosine of about 6e-17 where zero is meant.
void expectPoint(CGPoint actual, CGPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
}

void expectTransform(const CGAffineTransform& actual, const CGAffineTransform& expected) {
    // The six fields go into parallel arrays in the order a, b, c, d, tx, ty, so a failure reports
    // which field by its index.
    const double actualValues[] = {actual.a, actual.b, actual.c, actual.d, actual.tx, actual.ty};
    const double expectedValues[] = {expected.a, expected.b,  expected.c,
                                     expected.d, expected.tx, expected.ty};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(actualValues[i], expectedValues[i], 1e-12) << "value " << i;
    }
}

TEST(CGAffineTransform, BuildersApplyTheirOwnStepBeforeTheGivenTransform) {
    const CGAffineTransform move = CGAffineTransformMakeTranslation(10, 20);
    struct Case {
        const char* name;
        CGAffineTransform transform;
        CGPoint in;
        CGPoint out;
    };
    // Worked example for the first case: (1, 1) scaled by (2, 3) gives (2, 3), then the move adds
    // (10, 20) to give (12, 23). In the fourth case (1, 1) is scaled to (2, 2), then moved to (12,
    // 22); the fifth moves first to (11, 21), then scales to (22, 42).
    const std::vector<Case> cases = {
        {"scale then move", CGAffineTransformScale(move, 2, 3), {1, 1}, {12, 23}},
        {"rotate then move", CGAffineTransformRotate(move, M_PI / 2), {1, 0}, {10, 21}},
        {"move then move", CGAffineTransformTranslate(move, 1, 2), {0, 0}, {11, 22}},
        {"concat: first then second",
         CGAffineTransformConcat(CGAffineTransformMakeScale(2, 2), move),
         {1, 1},
         {12, 22}},
        {"concat: the other order",
         CGAffineTransformConcat(move, CGAffineTransformMakeScale(2, 2)),
         {1, 1},
         {22, 42}},
        {"rotation is counter-clockwise", CGAffineTransformMakeRotation(M_PI / 2), {1, 0}, {0, 1}},
    };
    for (const Case& c : cases) {
        // Labels any failure inside this iteration with the case's name.
        SCOPED_TRACE(c.name);
        expectPoint(CGPointApplyAffineTransform(c.in, c.transform), c.out);
    }
}

TEST(CGAffineTransform, InvertUndoesAndLeavesSingularTransformsAlone) {
    // Each builder applies its own step before the given transform, so a point is rotated, then
    // scaled, then translated.
    const CGAffineTransform t =
        CGAffineTransformRotate(CGAffineTransformScale(CGAffineTransformMakeTranslation(5, -3), 2, -1), 0.7);
    const CGAffineTransform inverse = CGAffineTransformInvert(t);
    // A round trip through t and its inverse must return the starting point (3, 4).
    expectPoint(CGPointApplyAffineTransform(CGPointApplyAffineTransform({3, 4}, t), inverse), {3, 4});
    // Scaling x by 0 gives a determinant of 0 * 2 = 0, so there is no inverse and the invert call
    // must return the transform unchanged.
    const CGAffineTransform singular = CGAffineTransformMakeScale(0, 2);
    expectTransform(CGAffineTransformInvert(singular), singular);
    expectTransform(CGAffineTransformConcat(t, inverse), CGAffineTransformIdentity);
}

TEST(CGAffineTransform, RectsMapToTheBoxOfTheirCorners) {
    // The corners span x 1..4 and y 2..6. A quarter turn maps (x, y) to (-y, x), giving x -6..-2
    // and y 1..4, hence origin (-6, 1) and size 4 by 3.
    const CGRect box =
        CGRectApplyAffineTransform(CGRectMake(1, 2, 3, 4), CGAffineTransformMakeRotation(M_PI / 2));
    EXPECT_NEAR(box.origin.x, -6, 1e-12);
    EXPECT_NEAR(box.origin.y, 1, 1e-12);
    EXPECT_NEAR(box.size.width, 4, 1e-12);
    EXPECT_NEAR(box.size.height, 3, 1e-12);
}

TEST(CGGeometry, RectFunctionsStandardizeNegativeSizes) {
    const CGRect r = CGRectMake(10, 20, -4, -6); // the same as (6, 14, 4, 6)
    EXPECT_EQ(CGRectGetMinX(r), 6);
    EXPECT_EQ(CGRectGetMaxX(r), 10);
    EXPECT_EQ(CGRectGetMinY(r), 14);
    EXPECT_EQ(CGRectGetMaxY(r), 20);
    EXPECT_EQ(CGRectGetMidX(r), 8);
    EXPECT_EQ(CGRectGetMidY(r), 17);
    EXPECT_EQ(CGRectGetWidth(r), 4);
    EXPECT_EQ(CGRectGetHeight(r), 6);
    EXPECT_TRUE(CGRectEqualToRect(r, CGRectMake(6, 14, 4, 6)));
}

TEST(CGGeometry, IntersectionUnionContainment) {
    const CGRect a = CGRectMake(0, 0, 10, 10);
    // The overlap of x 0..10 with 5..15 and y 0..10 with -5..5 is x 5..10, y 0..5.
    EXPECT_TRUE(CGRectEqualToRect(CGRectIntersection(a, CGRectMake(5, -5, 10, 10)), CGRectMake(5, 0, 5, 5)));
    EXPECT_TRUE(CGRectIsEmpty(CGRectIntersection(a, CGRectMake(10, 0, 5, 5)))); // edges touch only
    EXPECT_FALSE(CGRectIntersectsRect(a, CGRectMake(10, 0, 5, 5)));
    // A box from -inf to +inf has a NaN far edge: it meets nothing, rather than giving a NaN size.
    EXPECT_TRUE(CGRectIsEmpty(CGRectIntersection(CGRectMake(-INFINITY, 0, INFINITY, 5), a)));
    EXPECT_TRUE(CGRectIsEmpty(CGRectIntersection(a, CGRectMake(0, NAN, 5, 5))));
    EXPECT_TRUE(CGRectEqualToRect(CGRectUnion(a, CGRectMake(20, 20, 1, 1)), CGRectMake(0, 0, 21, 21)));
    // The zero rect lies at a's own corner, so the union is exactly a.
    EXPECT_TRUE(CGRectEqualToRect(CGRectUnion(CGRectZero, a), a));
    EXPECT_TRUE(CGRectContainsPoint(a, CGPointMake(0, 0)));
    EXPECT_FALSE(CGRectContainsPoint(a, CGPointMake(10, 5))); // the maximum edge is outside
    // Insetting by 2 and 3 shrinks each side: x 2..8 (width 6) and y 3..7 (height 4).
    EXPECT_TRUE(CGRectEqualToRect(CGRectInset(a, 2, 3), CGRectMake(2, 3, 6, 4)));
    // An inset of 6 per side on a width of 10 leaves a negative width, and the result must equal
    // CGRectZero.
    EXPECT_TRUE(CGRectEqualToRect(CGRectInset(a, 6, 0), CGRectZero));
    // The edges round outward: x 0.5..1.5 becomes 0..2 and y -0.5..0.5 becomes -1..1.
    EXPECT_TRUE(CGRectEqualToRect(CGRectIntegral(CGRectMake(0.5, -0.5, 1, 1)), CGRectMake(0, -1, 2, 2)));
}

} // namespace
