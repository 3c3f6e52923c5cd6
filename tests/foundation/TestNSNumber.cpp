/*
 * Checks that NSNumber reports a stored integer in both integer and double form, and that turning
 * a double into an integer cuts toward zero, clamps values beyond int64 (infinity included) to its
 * limits, and gives 0 for NaN.
 */
#include "platform/foundation/NSNumber.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(NSNumberTest, ValuesInEachForm) {
    auto integer = NSNumber::numberWithInteger(-7);
    EXPECT_EQ(integer->integerValue(), -7);
    EXPECT_EQ(integer->doubleValue(), -7.0);
}

TEST(NSNumberTest, RealNumbersCutTowardZeroAndStayInRange) {
    const std::pair<double, std::int64_t> cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.4, 0},
        {1e300, std::numeric_limits<std::int64_t>::max()},
        {-1e300, std::numeric_limits<std::int64_t>::min()},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& [real, integer] : cases) {
        // Streaming the input double names the failing case, since the loop otherwise reports
        // every case at the same place.
        EXPECT_EQ(NSNumber::numberWithDouble(real)->integerValue(), integer) << real;
    }
}

} // namespace
