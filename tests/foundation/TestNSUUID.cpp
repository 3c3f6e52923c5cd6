/*
 * Checks that UUIDString gives 36 characters of upper-case hex digits in dash-separated groups
 * with the version 4 and variant digits in place, that 10,000 fresh identifiers never repeat, and
 * that one identifier gives the same string each time it is asked.
 */
#include "platform/foundation/NSUUID.h"

#include <gtest/gtest.h>
#include <set>

namespace {

bool isUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

TEST(NSUUIDTest, StringIsThirtySixUpperCaseHexDigitsInGroups) {
    for (int i = 0; i < 200; ++i) {
        std::string text = NSUUID::UUID()->UUIDString();
        ASSERT_EQ(text.size(), 36u) << text;
        for (std::size_t position = 0; position < text.size(); ++position) {
            // Dashes at 8, 13, 18 and 23 split 32 hex digits into groups of 8, 4, 4, 4 and 12, for
            // 36 characters in all.
            bool dash = position == 8 || position == 13 || position == 18 || position == 23;
            EXPECT_TRUE(dash ? text[position] == '-' : isUpperHex(text[position]))
                << text << " at " << position;
        }
        EXPECT_EQ(text[14], '4') << text;                                         // version 4
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text; // RFC 4122 variant
    }
}

TEST(NSUUIDTest, IdentifiersDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 10000; ++i) {
        // set::insert sets second to false when the string is already present, so any repeat fails
        // here.
        EXPECT_TRUE(seen.insert(NSUUID::UUID()->UUIDString()).second);
    }
}

TEST(NSUUIDTest, OneIdentifierKeepsItsString) {
    auto uuid = NSUUID::UUID();
    // Two calls on one object must match, so the string is fixed for each object rather than made
    // anew on every call.
    EXPECT_EQ(uuid->UUIDString(), uuid->UUIDString());
}

} // namespace
