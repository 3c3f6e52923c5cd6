// RGBA colours: clamping, equality and reference counts.
#include "platform/cg/CGColor.h"
#include "platform/cg/RefCounted.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(CGColor, ComponentsAreKeptClampedToTheUnitRange) {
    struct Case {
        CGFloat in[4];
        CGFloat out[4];
    };
    // NaN and negatives become 0, values above 1 become 1; in-range values are kept exactly.
    const std::vector<Case> cases = {
        {{19 / 255.0, 20 / 255.0, 20 / 255.0, 0.7}, {19 / 255.0, 20 / 255.0, 20 / 255.0, 0.7}},
        {{-1, 2, NAN, 1.5}, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        CGColorRef color = CGColorCreateGenericRGB(c.in[0], c.in[1], c.in[2], c.in[3]);
        const CGFloat* components = CGColorGetComponents(color);
        for (int i = 0; i < 4; ++i) {
            // Exact equality holds because in-range components are stored as given.
            EXPECT_EQ(components[i], c.out[i]) << "component " << i;
        }
        CGColorRelease(color);
    }
}

TEST(CGColor, EqualityAndReferences) {
    // Counts live objects first, so the check at the end shows every create and retain was
    // released.
    const std::size_t live = zkv::cg::liveObjectCount();
    CGColorRef blue = CGColorCreateGenericRGB(8 / 255.0, 116 / 255.0, 1, 1);
    CGColorRef faded = CGColorCreateGenericRGB(8 / 255.0, 116 / 255.0, 1, 0.5);
    CGColorRef same = CGColorCreateGenericRGB(8 / 255.0, 116 / 255.0, 1, 1);
    EXPECT_TRUE(CGColorEqualToColor(blue, same));
    EXPECT_FALSE(CGColorEqualToColor(blue, faded));
    // Null equals only null.
    EXPECT_FALSE(CGColorEqualToColor(blue, nullptr));
    EXPECT_TRUE(CGColorEqualToColor(nullptr, nullptr));
    // Retain returns the same reference and adds a count, which is why blue is released twice
    // below.
    EXPECT_EQ(CGColorRetain(blue), blue);
    CGColorRelease(blue);
    CGColorRelease(blue);
    CGColorRelease(faded);
    CGColorRelease(same);
    // Releasing null must be accepted without effect.
    CGColorRelease(nullptr);
    EXPECT_EQ(zkv::cg::liveObjectCount(), live);
}

} // namespace
