/*
 * Lays one section's items out in a grid of equal cells for a given view width. columnsForWidth is
 * the base of the other three methods, which must agree on it for the same width: frameForItem
 * turns an item number into a row and a column, contentHeight counts the rows needed, and
 * itemAtPoint inverts frameForItem.
 */
#include "platform/appkit/collection/NSCollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<NSCollectionViewFlowLayout> NSCollectionViewFlowLayout::layout() {
    return construct<NSCollectionViewFlowLayout>();
}

std::shared_ptr<NSCollectionViewFlowLayout>
NSCollectionViewFlowLayout::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    auto made = layout();
    // The decoded rectangle carries only the item size. The current size is the default, so an
    // archive without the key keeps 50 by 50.
    made->itemSize_ = coder->decodeRectForKey("itemSize", NSRect{NSZeroPoint, made->itemSize_}).size;
    made->interitemSpacing_ = coder->decodeDoubleForKey("minimumInteritemSpacing", made->interitemSpacing_);
    made->lineSpacing_ = coder->decodeDoubleForKey("minimumLineSpacing", made->lineSpacing_);
    NSRect inset = coder->decodeRectForKey("sectionInset");
    // The four numbers arrive packed in a rectangle and are read in order as top, left, bottom and
    // right.
    made->sectionInset_ = NSEdgeInsets{inset.origin.x, inset.origin.y, inset.size.width, inset.size.height};
    return made;
}

std::int64_t NSCollectionViewFlowLayout::columnsForWidth(CGFloat width) const {
    // One spacing is added back because n items need only n minus 1 gaps. With width 200, no
    // insets, items 50 wide and spacing 10, usable is 210 and step is 60, so floor(3.5) gives 3
    // columns (3×50 + 2×10 = 170).
    CGFloat usable = width - sectionInset_.left - sectionInset_.right + interitemSpacing_;
    CGFloat step = itemSize_.width + interitemSpacing_;
    if (step <= 0) {
        return 1;
    }
    // Sizes come from interface files: a tiny item could give more columns than an integer holds.
    CGFloat fit = std::floor(usable / step);
    // This also catches NaN. At least one column is always returned, so the divisions by columns
    // below never divide by zero.
    if (!(fit >= 1)) {
        return 1;
    }
    return static_cast<std::int64_t>(std::min<CGFloat>(fit, kMostColumns));
}

NSRect NSCollectionViewFlowLayout::frameForItem(std::int64_t item, CGFloat width) const {
    std::int64_t columns = columnsForWidth(width);
    // With 3 columns, item 7 lands in row 2, column 1.
    auto row = static_cast<CGFloat>(item / columns);
    auto column = static_cast<CGFloat>(item % columns);
    return NSMakeRect(sectionInset_.left + column * (itemSize_.width + interitemSpacing_),
                      sectionInset_.top + row * (itemSize_.height + lineSpacing_), itemSize_.width,
                      itemSize_.height);
}

CGFloat NSCollectionViewFlowLayout::contentHeight(std::int64_t count, CGFloat width) const {
    std::int64_t columns = columnsForWidth(width);
    // This rounds up: 7 items in 3 columns take 3 rows, with no spacing after the last row, so
    // 3×50 + 2×10 = 170 plus the insets. A count of zero leaves only the insets.
    std::int64_t rows = (count + columns - 1) / columns;
    CGFloat items = rows > 0 ? static_cast<CGFloat>(rows) * itemSize_.height +
                                   static_cast<CGFloat>(rows - 1) * lineSpacing_
                             : 0;
    return sectionInset_.top + items + sectionInset_.bottom;
}

std::int64_t NSCollectionViewFlowLayout::itemAtPoint(NSPoint point, std::int64_t count, CGFloat width) const {
    std::int64_t columns = columnsForWidth(width);
    CGFloat stepX = itemSize_.width + interitemSpacing_;
    CGFloat stepY = itemSize_.height + lineSpacing_;
    if (stepX <= 0 || stepY <= 0 || point.x < sectionInset_.left || point.y < sectionInset_.top) {
        return -1;
    }
    // Worked out in floating point first: a point far out must not overflow the integers.
    CGFloat column = std::floor((point.x - sectionInset_.left) / stepX);
    CGFloat row = std::floor((point.y - sectionInset_.top) / stepY);
    if (!(column < static_cast<CGFloat>(columns)) ||
        !(row * static_cast<CGFloat>(columns) + column < static_cast<CGFloat>(count))) {
        return -1;
    }
    std::int64_t item = static_cast<std::int64_t>(row) * columns + static_cast<std::int64_t>(column);
    // The frame check returns -1 for a point in the spacing after a cell, for example x 55 with
    // items 50 wide and spacing 10.
    if (item >= count || !CGRectContainsPoint(frameForItem(item, width), point)) {
        return -1;
    }
    return item;
}
