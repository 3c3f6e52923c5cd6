// The place of an item in a collection view: its section and its position in that section.
// A plain value; sets of index paths are ordered by section, then item.
#pragma once

#include <compare>
#include <cstdint>
#include <set>

class NSIndexPath final {
public:
    static NSIndexPath indexPathForItemInSection(std::int64_t item, std::int64_t section) {
        return NSIndexPath(item, section);
    }

    std::int64_t item() const { return item_; }
    std::int64_t section() const { return section_; }

    // Section first, so that a set lists items in the order a collection view shows them.
    friend auto operator<=>(const NSIndexPath& left, const NSIndexPath& right) {
        if (auto order = left.section_ <=> right.section_; order != 0) {
            return order;
        }
        return left.item_ <=> right.item_;
    }
    friend bool operator==(const NSIndexPath& left, const NSIndexPath& right) = default;

private:
    NSIndexPath(std::int64_t item, std::int64_t section) : item_(item), section_(section) {}

    std::int64_t item_;
    std::int64_t section_;
};

// A set of index paths (a collection view's selection, the items to delete).
using NSIndexPathSet = std::set<NSIndexPath>;
