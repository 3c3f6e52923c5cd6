// Renders a window's view tree and the layer trees of its layer-backed views with QPainter:
// alpha (whole subtrees fade as one), layer opacity, backgrounds, contents scaled to fill, shape
// layers with fill, stroke and stroke range, transforms about the anchor point, rasterised
// layers from their cached bitmaps, and views' drawRect, kept as pictures until the views are
// marked for display. Values are those shown at the given
// media time.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/qt/RasterCache.h"
#include "platform/appkit/qt/ViewPictures.h"
#include "platform/quartzcore/CALayer.h"
#include "platform/quartzcore/CAShapeLayer.h"

#include <QPainter>
#include <deque>
#include <functional>
#include <vector>

namespace zkv::qt {

class Compositor final {
public:
    // `painter` draws in points, y down from the top left, on a surface of `size` points at
    // `pixelRatio` device pixels a point.
    void renderWindow(QPainter& painter, NSWindow& window, QSizeF size, double pixelRatio,
                      CFTimeInterval now);
    // The same for one view tree standing at the surface's bottom left.
    void renderView(QPainter& painter, NSView& view, QSizeF size, double pixelRatio, CFTimeInterval now);
    // The window as an image of its content size at that pixel ratio.
    QImage renderWindowToImage(NSWindow& window, double pixelRatio, CFTimeInterval now);

    // For the next render: when it comes to `object` (a view or layer), it calls `reached`; with
    // `skipBefore` it draws nothing before that (the surface already holds it). `skipBefore`
    // needs an object drawn on the surface itself, under no fade.
    void setResumePoint(const void* object, bool skipBefore, std::function<void()> reached);
    // Whether the last render came to its resume point.
    bool reachedResumePoint() const { return resumeAt_ == nullptr; }

    const RasterCache& rasterCache() const { return rasterCache_; }
    const ViewPictures& viewPictures() const { return viewPictures_; }

private:
    struct Surface {
        QSizeF size;
        double pixelRatio = 1;
    };

    // Ends the skipping at the resume point.
    void arriveAt(const void* object);
    void drawView(QPainter& painter, NSView& view);
    void drawViewContent(QPainter& painter, NSView& view);
    // What the view draws, from its kept picture where it can be shown pixel for pixel.
    void drawViewRect(QPainter& painter, NSView& view);
    // Runs the view's drawRect on the painter; whether it drew anything.
    bool drawViewRectOn(QPainter& painter, NSView& view);
    void drawLayer(QPainter& painter, CALayer& layer);
    void drawLayerTree(QPainter& painter, CALayer& layer);
    void drawLayerOwnContent(QPainter& painter, CALayer& layer);
    void drawShape(QPainter& painter, CAShapeLayer& shape);
    void drawRasterized(QPainter& painter, CALayer& layer);
    QImage rasterize(CALayer& layer, CGRect box, double scale);
    // Draws as one picture faded by `alpha`, so that overlapping parts do not show through each
    // other; `box` bounds what `draw` reaches, in the current coordinates.
    void drawFaded(QPainter& painter, double alpha, CGRect box, const std::function<void(QPainter&)>& draw);
    // The surface-sized picture a fade at that nesting depth draws into, kept from frame to frame.
    // Taking a deeper one leaves the outer ones, which are still being painted, where they are.
    QImage& scratchImage(std::size_t depth, QSize pixels, double ratio);
    // What the view, its layer and its subviews cover, in its own coordinates.
    CGRect viewTreeBox(const NSView& view) const;

    Surface surface_;
    CFTimeInterval now_ = 0;
    RasterCache rasterCache_;
    ViewPictures viewPictures_;
    std::deque<QImage> scratch_;
    std::size_t fadeDepth_ = 0;
    const void* resumeAt_ = nullptr;
    bool skipping_ = false;
    std::function<void()> reached_;
};

} // namespace zkv::qt
