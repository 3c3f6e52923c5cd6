// Places the items of one section in rows of equal cells, left to right and top to bottom:
// fixed item size, spacing between items and between rows, and insets around the section.
#pragma once

#include "platform/appkit/NSGeometry.h"
#include "platform/appkit/nib/NSCoder.h"
#include "platform/foundation/NSObject.h"

#include <cstdint>
#include <memory>

struct NSEdgeInsets {
    CGFloat top = 0;
    CGFloat left = 0;
    CGFloat bottom = 0;
    CGFloat right = 0;
};

class NSCollectionViewFlowLayout final : public NSObject {
public:
    static std::shared_ptr<NSCollectionViewFlowLayout> layout();
    // "itemSize" (two numbers), "minimumInteritemSpacing", "minimumLineSpacing" and
    // "sectionInset" (four numbers: top, left, bottom, right).
    static std::shared_ptr<NSCollectionViewFlowLayout> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    NSSize itemSize() const { return itemSize_; }
    void setItemSize(NSSize size) { itemSize_ = size; }
    void setMinimumInteritemSpacing(CGFloat spacing) { interitemSpacing_ = spacing; }
    void setMinimumLineSpacing(CGFloat spacing) { lineSpacing_ = spacing; }
    NSEdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(NSEdgeInsets inset) { sectionInset_ = inset; }

    // For a view `width` wide, in flipped coordinates (y down from the top).
    std::int64_t columnsForWidth(CGFloat width) const;
    NSRect frameForItem(std::int64_t item, CGFloat width) const;
    CGFloat contentHeight(std::int64_t count, CGFloat width) const;
    // The item under `point`, or -1 (also between items).
    std::int64_t itemAtPoint(NSPoint point, std::int64_t count, CGFloat width) const;

private:
    // More than any window shows; it keeps the column arithmetic within the integers.
    static constexpr CGFloat kMostColumns = 1 << 20;

    friend class NSObject;
    NSCollectionViewFlowLayout() = default;

    NSSize itemSize_ = NSMakeSize(50, 50);
    CGFloat interitemSpacing_ = 10;
    CGFloat lineSpacing_ = 10;
    NSEdgeInsets sectionInset_;
};
