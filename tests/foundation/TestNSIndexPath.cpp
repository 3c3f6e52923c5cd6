/*
 * Checks that an NSIndexPathSet drops duplicates and iterates by section, then by item, and that
 * swapping item and section gives a different path.
 */
#include "platform/foundation/NSIndexPath.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(NSIndexPathTest, SetsListBySectionThenItem) {
    // The first argument is the item and the second the section, so (3, 1) lists as {1, 3}; the
    // repeated (2, 0) appears once.
    NSIndexPathSet set{
        NSIndexPath::indexPathForItemInSection(3, 1), NSIndexPath::indexPathForItemInSection(10, 0),
        NSIndexPath::indexPathForItemInSection(2, 0), NSIndexPath::indexPathForItemInSection(0, 1),
        NSIndexPath::indexPathForItemInSection(2, 0)};
    std::vector<std::pair<std::int64_t, std::int64_t>> order;
    for (const NSIndexPath& path : set) {
        order.emplace_back(path.section(), path.item());
    }
    EXPECT_EQ(order, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 2}, {0, 10}, {1, 0}, {1, 3}}));
    EXPECT_NE(NSIndexPath::indexPathForItemInSection(1, 2), NSIndexPath::indexPathForItemInSection(2, 1));
}

} // namespace
