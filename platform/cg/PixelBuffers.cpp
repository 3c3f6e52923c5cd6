/*
 * Turns a rectangle in picture coordinates into a whole-pixel region, and cuts a source view to a
 * region without copying: cropRegion checks and clamps the rectangle, and crop then only moves the
 * start pointer and shrinks the size.
 */
#include "platform/cg/PixelBuffers.h"

#include <cassert>
#include <cmath>

namespace zkv::cg {

std::optional<PixelRegion> cropRegion(CGRect rect, std::size_t width, std::size_t height) {
    const CGRect r = CGRectStandardize(rect);
    if (!std::isfinite(r.origin.x) || !std::isfinite(r.origin.y) || !std::isfinite(r.size.width) ||
        !std::isfinite(r.size.height)) {
        return std::nullopt;
    }
    const CGRect whole = CGRectMake(0, 0, static_cast<CGFloat>(width), static_cast<CGFloat>(height));
    // CGRectIntegral widens to whole pixels before the cut, so x 1.5 width 2 becomes x 1 width 3;
    // the intersection then keeps every edge between 0 and the picture size, so the casts below
    // see no negatives.
    const CGRect cut = CGRectIntersection(CGRectIntegral(r), whole);
    if (CGRectIsEmpty(cut)) {
        return std::nullopt;
    }
    return PixelRegion{static_cast<std::size_t>(cut.origin.x), static_cast<std::size_t>(cut.origin.y),
                       static_cast<std::size_t>(cut.size.width), static_cast<std::size_t>(cut.size.height)};
}

SourcePixels crop(const SourcePixels& source, PixelRegion region) {
    assert(region.x + region.width <= source.width && region.y + region.height <= source.height);
    SourcePixels part = source;
    // bytesPerRow stays the source's, so each row of the part keeps the full row stride.
    part.bytes = source.pixel(region.x, region.y);
    part.width = region.width;
    part.height = region.height;
    return part;
}

} // namespace zkv::cg
