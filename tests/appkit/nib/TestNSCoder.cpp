#include "platform/appkit/nib/NSCoder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Whole numbers come from interface files as any number the text gives; one that is not whole or
// does not fit the integer asked for gives the fallback instead of an undefined conversion.
TEST(NSCoder, WholeNumbersThatDoNotFitGiveTheFallback) {
    struct Case {
        double stored;
        int asInt;
        std::int64_t asInteger;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {11, 11, 11},
        {-3, -3, -3},
        {0, 0, 0},
        {2147483647.0, 2147483647, 2147483647},
        {-2147483648.0, std::numeric_limits<int>::min(), -2147483648LL},
        {2147483648.0, 7, 2147483648LL},
        {1.5, 7, 7},
        {1e60, 7, 7},
        {-1e60, 7, 7},
        {9223372036854775808.0, 7, 7},
        {infinity, 7, 7},
        {-infinity, 7, 7},
        {std::numeric_limits<double>::quiet_NaN(), 7, 7},
    };
    for (const Case& each : cases) {
        auto coder = NSCoder::coder();
        coder->encodeDoubleForKey(each.stored, "n");
        EXPECT_EQ(coder->decodeIntForKey("n", 7), each.asInt) << each.stored;
        EXPECT_EQ(coder->decodeIntegerForKey("n", 7), each.asInteger) << each.stored;
    }
}

TEST(NSCoder, AMissingKeyOrAnotherKindGivesTheFallback) {
    auto coder = NSCoder::coder();
    coder->encodeStringForKey("11", "text");
    EXPECT_EQ(coder->decodeIntForKey("missing", 4), 4);
    EXPECT_EQ(coder->decodeIntForKey("text", 4), 4);
    EXPECT_EQ(coder->decodeIntegerForKey("text", -1), -1);
}

} // namespace
