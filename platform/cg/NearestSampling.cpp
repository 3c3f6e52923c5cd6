/*
 * Draws a source onto a canvas one pixel at a time: each canvas pixel centre is mapped back into
 * the source, and the source pixel found there is composited onto the canvas.
 */
#include "platform/cg/NearestSampling.h"

namespace zkv::cg {

void sampleNearest(const SourcePixels& source, const CanvasPixels& canvas, CGAffineTransform canvasToSource,
                   PixelRegion region, Compositing compositing) {
    const auto width = static_cast<CGFloat>(source.width);
    const auto height = static_cast<CGFloat>(source.height);
    for (std::size_t y = region.y; y < region.y + region.height; ++y) {
        for (std::size_t x = region.x; x < region.x + region.width; ++x) {
            // Example: if canvasToSource scales by 0.5, canvas x 3 has its centre at 3.5, which
            // maps to 1.75, so source column 1 is read.
            const CGPoint centre = CGPointMake(static_cast<CGFloat>(x) + 0.5, static_cast<CGFloat>(y) + 0.5);
            const CGPoint at = CGPointApplyAffineTransform(centre, canvasToSource);
            // Written so that NaN fails too.
            if (!(at.x >= 0 && at.x < width && at.y >= 0 && at.y < height)) {
                // Canvas pixels that map outside the source keep their current value.
                continue;
            }
            std::uint8_t pixel[4] = {};
            fetchPremultiplied(source.format,
                               source.pixel(static_cast<std::size_t>(at.x), static_cast<std::size_t>(at.y)),
                               pixel);
            compositePixel(pixel, canvas.pixel(x, y), compositing);
        }
    }
}

} // namespace zkv::cg
