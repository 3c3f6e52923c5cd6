/*
 * Lays items out in a grid of equal-size cells that fill rows left to right, with rows advancing
 * in increasing y inside a section inset. columnsForWidth is the shared basis: frameForItem,
 * contentHeight and itemAtPoint each call it with the width they are given, so frames, height and
 * hit tests agree only when the caller passes all three the same width. initWithCoder reads item
 * size and spacings with the new layout's values as fallbacks, and reads the inset with no
 * fallback.
 */
#include "platform/appkit/NSCollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<NSCollectionViewFlowLayout> NSCollectionViewFlowLayout::layout() {
    return std::shared_ptr<NSCollectionViewFlowLayout>(new NSCollectionViewFlowLayout());
}

std::shared_ptr<NSCollectionViewFlowLayout>
NSCollectionViewFlowLayout::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    auto made = layout();
    // The size is stored as a rect's size, so the fallback rect wraps the default size at the zero
    // origin.
    made->itemSize_ = coder->decodeRectForKey("itemSize", NSRect{NSZeroPoint, made->itemSize_}).size;
    made->interitemSpacing_ = coder->decodeDoubleForKey("minimumInteritemSpacing", made->interitemSpacing_);
    made->lineSpacing_ = coder->decodeDoubleForKey("minimumLineSpacing", made->lineSpacing_);
    NSRect inset = coder->decodeRectForKey("sectionInset");
    // The inset is stored as a rect: origin x, origin y, width and height fill the inset's four
    // fields in that order.
    made->sectionInset_ = NSEdgeInsets{inset.origin.x, inset.origin.y, inset.size.width, inset.size.height};
    return made;
}

std::int64_t NSCollectionViewFlowLayout::columnsForWidth(CGFloat width) const {
    // Adding one spacing back lets n items fit when n widths and n-1 gaps do. Width 320, insets 10
    // and 10, item 90 and spacing 10 give usable 310 and step 100, so 3 columns.
    CGFloat usable = width - sectionInset_.left - sectionInset_.right + interitemSpacing_;
    CGFloat step = itemSize_.width + interitemSpacing_;
    // A zero or negative step cannot be divided by meaningfully, so one column is used instead.
    if (step <= 0) {
        return 1;
    }
    // At least one column even when not a single item fits, so callers can divide and take
    // remainders by the result.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(usable / step)));
}

// Items map row-major: with 3 columns, item 7 sits at row 2, column 1. The origin is the inset
// plus that many steps on each axis.
NSRect NSCollectionViewFlowLayout::frameForItem(std::int64_t item, CGFloat width) const {
    std::int64_t columns = columnsForWidth(width);
    auto row = static_cast<CGFloat>(item / columns);
    auto column = static_cast<CGFloat>(item % columns);
    return NSMakeRect(sectionInset_.left + column * (itemSize_.width + interitemSpacing_),
                      sectionInset_.top + row * (itemSize_.height + lineSpacing_), itemSize_.width,
                      itemSize_.height);
}

CGFloat NSCollectionViewFlowLayout::contentHeight(std::int64_t count, CGFloat width) const {
    std::int64_t columns = columnsForWidth(width);
    // Ceiling division: 7 items in 3 columns give 3 rows. Zero items give zero rows and a height
    // of just the two insets.
    std::int64_t rows = (count + columns - 1) / columns;
    // Gaps lie only between rows, hence rows - 1 line spacings.
    CGFloat items = rows > 0 ? static_cast<CGFloat>(rows) * itemSize_.height +
                                   static_cast<CGFloat>(rows - 1) * lineSpacing_
                             : 0;
    return sectionInset_.top + items + sectionInset_.bottom;
}

// Returns the item whose frame holds the point, or -1 for a point in an inset, in a gap, beyond
// the last column or past the last item.
std::int64_t NSCollectionViewFlowLayout::itemAtPoint(NSPoint point, std::int64_t count, CGFloat width) const {
    std::int64_t columns = columnsForWidth(width);
    CGFloat stepX = itemSize_.width + interitemSpacing_;
    CGFloat stepY = itemSize_.height + lineSpacing_;
    // Points left of or above the insets are refused before dividing, because truncation toward
    // zero would put small negative offsets into row or column 0.
    if (stepX <= 0 || stepY <= 0 || point.x < sectionInset_.left || point.y < sectionInset_.top) {
        return -1;
    }
    auto column = static_cast<std::int64_t>((point.x - sectionInset_.left) / stepX);
    auto row = static_cast<std::int64_t>((point.y - sectionInset_.top) / stepY);
    std::int64_t item = row * columns + column;
    // The frame test refuses points in the spacing, which the step division counts toward the cell
    // before it.
    if (column >= columns || item >= count || !CGRectContainsPoint(frameForItem(item, width), point)) {
        return -1;
    }
    return item;
}
