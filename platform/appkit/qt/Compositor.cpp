/*
 * Paints a view tree and its layer trees onto a QPainter at one media time. The render entry
 * points store that time in now_, and the surface size and pixel ratio in surface_, and every draw
 * method reads them. Each view draws its layer's own content, then its drawRect, its sublayers and
 * its subviews. Partly faded subtrees go through scratch images. drawRect output is kept in
 * viewPictures_, rasterised layer trees in rasterCache_, and both are trimmed after each render. A
 * resume point turns off the walk's own drawing (skipping_) until the walk reaches a given view or
 * layer.
 */
#include "platform/appkit/qt/Compositor.h"

#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/PathGeometry.h"
#include "platform/appkit/qt/ImageBlits.h"
#include "platform/appkit/qt/Placement.h"
#include "platform/appkit/qt/QtPainter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zkv::qt {

namespace {

// A view with no subviews and no sublayers can fade by plain painter opacity, since nothing inside
// it overlaps.
bool hasChildren(const NSView& view) {
    return !view.subviews().empty() || (view.layer() && !view.layer()->sublayers().empty());
}

} // namespace

void Compositor::renderWindow(QPainter& painter, NSWindow& window, QSizeF size, double pixelRatio,
                              CFTimeInterval now) {
    if (const std::shared_ptr<NSView>& content = window.contentView()) {
        renderView(painter, *content, size, pixelRatio, now);
    }
}

void Compositor::renderView(QPainter& painter, NSView& view, QSizeF size, double pixelRatio,
                            CFTimeInterval now) {
    surface_ = Surface{size, pixelRatio};
    now_ = now;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Points with y up from the bottom left, as the view tree counts them.
    painter.translate(0, size.height());
    // With a height of 600, a point at y 0 lands at 600 and one at y 600 lands at 0.
    painter.scale(1, -1);
    drawView(painter, view);
    painter.restore();
    rasterCache_.dropReleased();
    viewPictures_.dropReleased();
}

QImage Compositor::renderWindowToImage(NSWindow& window, double pixelRatio, CFTimeInterval now) {
    NSSize points = window.frame().size;
    // Each side is rounded up to whole pixels: 100.3 points at ratio 2 become 201 pixels. The fill
    // clears the new buffer, and the device pixel ratio lets the painter work in points.
    QImage image(QSize(static_cast<int>(std::ceil(points.width * pixelRatio)),
                       static_cast<int>(std::ceil(points.height * pixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderWindow(painter, window, QSizeF(points.width, points.height), pixelRatio, now);
    return image;
}

void Compositor::setResumePoint(const void* object, bool skipBefore, std::function<void()> reached) {
    resumeAt_ = object;
    // A null object never skips, whatever skipBefore says.
    skipping_ = object != nullptr && skipBefore;
    reached_ = std::move(reached);
}

void Compositor::arriveAt(const void* object) {
    if (object != resumeAt_ || resumeAt_ == nullptr) {
        return;
    }
    // The state is cleared and reached_ is taken out before the call, so the callback runs with no
    // resume point pending and may set a new one.
    resumeAt_ = nullptr;
    skipping_ = false;
    if (std::function<void()> reached = std::exchange(reached_, nullptr)) {
        reached();
    }
}

void Compositor::drawView(QPainter& painter, NSView& view) {
    double alpha = view.presentedAlpha(now_);
    // A hidden or fully faded view returns before arriveAt, so a resume point on it or inside it
    // is never reached and skipping stays on.
    if (view.isHidden() || alpha <= 0) {
        return;
    }
    arriveAt(&view);
    painter.save();
    painter.setTransform(qtTransform(shownTransformToSuperview(view, now_)), true);
    if (skipping_) {
        // Already on the surface; only what lies on the way to the resume point is walked.
        drawViewContent(painter, view);
    } else if (alpha < 1 && hasChildren(view)) {
        drawFaded(painter, alpha, viewTreeBox(view), [&](QPainter& faded) { drawViewContent(faded, view); });
    } else {
        painter.setOpacity(painter.opacity() * alpha);
        drawViewContent(painter, view);
    }
    painter.restore();
}

void Compositor::drawViewContent(QPainter& painter, NSView& view) {
    const std::shared_ptr<CALayer>& layer = view.layer();
    if (layer) {
        // The layer is marked presented even while skipping. Its opacity multiplies the painter's
        // for everything drawn after it in this view, subviews included, until drawView restores
        // the painter.
        layer->markPresented();
        painter.setOpacity(painter.opacity() * layer->presentedOpacity(now_));
        if (!skipping_) {
            drawLayerOwnContent(painter, *layer);
        }
    }
    if (!skipping_) {
        drawViewRect(painter, view);
    }
    if (layer) {
        // Sublayers and subviews are walked over copies of their lists, so drawing code that
        // changes the tree does not disturb these loops.
        for (const std::shared_ptr<CALayer>& sublayer : std::vector(layer->sublayers())) {
            drawLayer(painter, *sublayer);
        }
    }
    // The clip covers only the subviews; the layer's sublayers are drawn before it and are not
    // clipped.
    const bool clips = view.clipsToBounds() && !view.subviews().empty();
    if (clips) {
        NSRect bounds = view.bounds();
        painter.save();
        painter.setClipRect(QRectF(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height),
                            Qt::IntersectClip);
    }
    for (const std::shared_ptr<NSView>& subview : std::vector(view.subviews())) {
        drawView(painter, *subview);
    }
    if (clips) {
        painter.restore();
    }
}

void Compositor::drawViewRect(QPainter& painter, NSView& view) {
    NSRect bounds = view.bounds();
    QRectF local(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    QTransform toDevice = painter.deviceTransform();
    QRectF onDevice = toDevice.mapRect(local);
    QRect pixels = onDevice.toRect();
    // A kept picture is shown pixel for pixel: a view turned, or whose edges fall between
    // pixels, draws each time.
    if (toDevice.type() > QTransform::TxScale || pixels.isEmpty() || !onWholePixels(onDevice)) {
        drawViewRectOn(painter, view);
        return;
    }
    // A picture is keyed by the display revision, the linear part of the device transform and the
    // pixel size. Translation is left out, so a view moved by whole pixels reuses its picture.
    ViewPicture& entry = viewPictures_.entryFor(view);
    QTransform scale(toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), 0, 0);
    if (!entry.pixels.isValid() || entry.revision != view.displayRevision() || entry.scale != scale ||
        entry.pixels != pixels.size()) {
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        bool drew = false;
        {
            QPainter picture(&image);
            picture.setRenderHints(painter.renderHints());
            // Moves the view's device rectangle to the picture's origin: a view at device pixel
            // (40, 20) draws at (0, 0) of its picture.
            picture.setTransform(toDevice * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
            drew = drawViewRectOn(picture, view);
        }
        // When drawRect drew nothing, the entry keeps a null image, and later frames skip the view
        // until its revision, scale or size changes.
        entry = ViewPicture{view.displayRevision(), scale, pixels.size(), drew ? std::move(image) : QImage()};
    }
    if (entry.image.isNull()) {
        return;
    }
    painter.save();
    // Device pixels: the picture's own.
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    drawImageFitted(painter, QRectF(pixels), entry.image, QRectF(entry.image.rect()));
    painter.restore();
}

bool Compositor::drawViewRectOn(QPainter& painter, NSView& view) {
    NSRect bounds = view.bounds();
    painter.save();
    painter.setClipRect(QRectF(bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height),
                        Qt::IntersectClip);
    QtPainter surface(painter, surface_.pixelRatio);
    // drawRect gets a graphics context on this painter, and the outer context is put back
    // afterwards, so a caller that was drawing keeps its own.
    std::shared_ptr<NSGraphicsContext> outer = NSGraphicsContext::currentContext();
    NSGraphicsContext::setCurrentContext(
        NSGraphicsContext::graphicsContextWithPainter(surface, view.isFlipped()));
    view.drawRect(bounds);
    NSGraphicsContext::setCurrentContext(outer);
    painter.restore();
    return surface.drewAnything();
}

void Compositor::drawLayer(QPainter& painter, CALayer& layer) {
    float opacity = layer.presentedOpacity(now_);
    // Like a hidden view, a hidden or fully transparent layer is not marked presented and cannot
    // reach a resume point.
    if (layer.isHidden() || opacity <= 0) {
        return;
    }
    layer.markPresented();
    arriveAt(&layer);
    painter.save();
    painter.setTransform(qtTransform(layer.presentedTransformToSuperlayer(now_)), true);
    if (skipping_) {
        // While skipping, a rasterised layer's whole tree is passed over, so a resume point inside
        // it is not reached in this render.
        if (!layer.shouldRasterize()) {
            drawLayerTree(painter, layer);
        }
    } else if (layer.shouldRasterize()) {
        painter.setOpacity(painter.opacity() * opacity);
        drawRasterized(painter, layer);
    } else if (opacity < 1 && !layer.sublayers().empty()) {
        drawFaded(painter, opacity, layerTreeBox(layer, now_),
                  [&](QPainter& faded) { drawLayerTree(faded, layer); });
    } else {
        painter.setOpacity(painter.opacity() * opacity);
        drawLayerTree(painter, layer);
    }
    painter.restore();
}

void Compositor::drawLayerTree(QPainter& painter, CALayer& layer) {
    if (!skipping_) {
        drawLayerOwnContent(painter, layer);
    }
    for (const std::shared_ptr<CALayer>& sublayer : std::vector(layer.sublayers())) {
        drawLayer(painter, *sublayer);
    }
}

void Compositor::drawLayerOwnContent(QPainter& painter, CALayer& layer) {
    // Bounds, background and the shape's colours use the values presented at now_. The background
    // is filled as a closed four-corner path, and only when it is not fully transparent.
    CGRect bounds = asRect(layer.presentationValue("bounds", now_), layer.bounds());
    QtPainter surface(painter, surface_.pixelRatio);
    RGBA background = asColor(layer.presentationValue("backgroundColor", now_));
    if (background.alpha > 0) {
        surface.fillPath(
            PathElements{
                {PathElementKind::moveTo, {bounds.origin}},
                {PathElementKind::lineTo, {CGPointMake(CGRectGetMaxX(bounds), bounds.origin.y)}},
                {PathElementKind::lineTo, {CGPointMake(CGRectGetMaxX(bounds), CGRectGetMaxY(bounds))}},
                {PathElementKind::lineTo, {CGPointMake(bounds.origin.x, CGRectGetMaxY(bounds))}},
                {PathElementKind::close, {}}},
            background, false);
    }
    if (layer.contents() != nullptr) {
        // A layer's edges are not antialiased unless it asks, as in Core Animation; a turned
        // picture also fills faster without the coverage of its edges.
        bool smoothEdges = painter.testRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::Antialiasing, false);
        surface.drawImage(layer.contents(), bounds, CGRectZero, NSCompositingOperationSourceOver, 1);
        painter.setRenderHint(QPainter::Antialiasing, smoothEdges);
    }
    if (auto* shape = dynamic_cast<CAShapeLayer*>(&layer)) {
        drawShape(painter, *shape);
    }
}

void Compositor::drawShape(QPainter& painter, CAShapeLayer& shape) {
    PathElements path = pathElementsOf(shape.path());
    // An empty path draws neither fill nor stroke. The stroke needs a visible colour and a
    // positive width; cap and join names other than those tested fall back to butt and miter.
    if (path.empty()) {
        return;
    }
    QtPainter surface(painter, surface_.pixelRatio);
    RGBA fill = asColor(shape.presentationValue("fillColor", now_));
    if (fill.alpha > 0) {
        surface.fillPath(path, fill, false);
    }
    RGBA stroke = asColor(shape.presentationValue("strokeColor", now_));
    double width = asNumber(shape.presentationValue("lineWidth", now_), shape.lineWidth());
    if (stroke.alpha <= 0 || width <= 0) {
        return;
    }
    double start = asNumber(shape.presentationValue("strokeStart", now_), shape.strokeStart());
    double end = asNumber(shape.presentationValue("strokeEnd", now_), shape.strokeEnd());
    StrokeStyle style{width,
                      shape.lineCap() == kCALineCapRound    ? LineCap::round
                      : shape.lineCap() == kCALineCapSquare ? LineCap::square
                                                            : LineCap::butt,
                      shape.lineJoin() == kCALineJoinRound   ? LineJoin::round
                      : shape.lineJoin() == kCALineJoinBevel ? LineJoin::bevel
                                                             : LineJoin::miter};
    surface.strokePath(trimPath(path, start, end), stroke, style);
}

void Compositor::drawRasterized(QPainter& painter, CALayer& layer) {
    // A rasterization scale of zero or less is taken as 1.
    double scale = layer.rasterizationScale() > 0 ? layer.rasterizationScale() : 1;
    RasterBitmap& entry = rasterCache_.entryFor(layer);
    std::uint64_t revision = layer.treeRevision();
    bool contentAnimates = layer.treeContentHasRunningAnimations(now_);
    // The bitmap is rebuilt when nothing is cached, when the tree's revision changes, or on every
    // frame while animations run inside the tree. A layer too large to rasterise keeps a null
    // image, so it is retried each frame and draws nothing.
    if (entry.image.isNull() || entry.revision != revision || contentAnimates) {
        entry.box = snappedOut(layerTreeBox(layer, now_), scale);
        entry.image = rasterize(layer, entry.box, scale);
        entry.transparent = isTransparent(entry.image);
        entry.revision = revision;
    }
    if (entry.image.isNull() || entry.transparent) {
        return;
    }
    const CGRect& box = entry.box;
    painter.save();
    // The bitmap's top row belongs at the box's greatest y.
    painter.translate(0, CGRectGetMinY(box) + CGRectGetMaxY(box));
    painter.scale(1, -1);
    drawImageFitted(painter, QRectF(box.origin.x, box.origin.y, box.size.width, box.size.height), entry.image,
                    QRectF(entry.image.rect()));
    painter.restore();
}

QImage Compositor::rasterize(CALayer& layer, CGRect box, double scale) {
    QSize pixels(static_cast<int>(std::lround(box.size.width * scale)),
                 static_cast<int>(std::lround(box.size.height * scale)));
    // Bitmaps with no pixels, or with more than 64 million, are not made: 8000 by 8000 passes, but
    // 8001 by 8000 returns a null image.
    if (pixels.isEmpty() || static_cast<double>(pixels.width()) * pixels.height() > 64e6) {
        return QImage();
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    Surface outer = surface_;
    // surface_ is swapped for the bitmap at ratio 1, so fades inside the layer size their scratch
    // images to it; it is put back afterwards.
    surface_ = Surface{QSizeF(pixels), 1};
    {
        QPainter raster(&image);
        raster.setRenderHint(QPainter::Antialiasing);
        raster.setRenderHint(QPainter::SmoothPixmapTransform);
        // Maps the box's corner at minimum x and maximum y to pixel (0, 0): with origin (5, 10),
        // size 20 by 30 and scale 2, point (5, 40) goes to (0, 0) and point (25, 10) to (40, 60).
        raster.translate(-box.origin.x * scale, CGRectGetMaxY(box) * scale);
        raster.scale(scale, -scale);
        drawLayerTree(raster, layer);
    }
    surface_ = outer;
    return image;
}

void Compositor::drawFaded(QPainter& painter, double alpha, CGRect box,
                           const std::function<void(QPainter&)>& draw) {
    // Only the pixels the subtree can reach, with one more for antialiasing.
    double ratio = surface_.pixelRatio;
    QSize surfacePixels((surface_.size * ratio).toSize());
    QRectF onSurface =
        painter.worldTransform().mapRect(QRectF(box.origin.x, box.origin.y, box.size.width, box.size.height));
    // At ratio 2, a subtree covering (10.2, 5.5) with size 20 by 10 becomes pixels from x 20 up to
    // 61 and y 11 up to 31. After the margin it is x 19 up to 62 and y 10 up to 32.
    QRect pixels = QRectF(onSurface.topLeft() * ratio, onSurface.size() * ratio)
                       .toAlignedRect()
                       .adjusted(-1, -1, 1, 1)
                       .intersected(QRect(QPoint(0, 0), surfacePixels));
    if (painter.hasClipping()) {
        // A frame that repaints only a part of the surface shows none of the rest.
        QRectF clip = painter.worldTransform().mapRect(painter.clipBoundingRect());
        pixels &= QRectF(clip.topLeft() * ratio, clip.size() * ratio).toAlignedRect();
    }
    if (pixels.isEmpty()) {
        return;
    }
    QRectF area(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio);
    // Scratch images keep their contents between uses, so only the pixels this fade covers are
    // cleared. fadeDepth_ rises while draw runs, so a fade nested inside takes the next scratch
    // image instead of this one.
    QImage& picture = scratchImage(fadeDepth_, surfacePixels, ratio);
    clearPixels(picture, pixels);
    ++fadeDepth_;
    {
        QPainter faded(&picture);
        faded.setClipRect(area);
        faded.setRenderHints(painter.renderHints());
        faded.setTransform(painter.worldTransform());
        draw(faded);
    }
    --fadeDepth_;
    painter.save();
    // area is already in surface points, so the picture is laid down with the transform reset and
    // the fade's alpha applied once.
    painter.resetTransform();
    painter.setOpacity(painter.opacity() * alpha);
    drawImageFitted(painter, area, picture, QRectF(pixels));
    painter.restore();
}

QImage& Compositor::scratchImage(std::size_t depth, QSize pixels, double ratio) {
    if (scratch_.size() <= depth) {
        scratch_.resize(depth + 1);
    }
    QImage& image = scratch_[depth];
    if (image.size() != pixels) {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

CGRect Compositor::viewTreeBox(const NSView& view) const {
    // Hidden subviews are counted too, each subview's box mapped into this view by its shown
    // transform at now_.
    CGRect box = view.bounds();
    if (const std::shared_ptr<CALayer>& layer = view.layer()) {
        box = CGRectUnion(box, layerTreeBox(*layer, now_));
    }
    for (const std::shared_ptr<NSView>& subview : view.subviews()) {
        box = CGRectUnion(box, CGRectApplyAffineTransform(viewTreeBox(*subview),
                                                          shownTransformToSuperview(*subview, now_)));
    }
    return box;
}

} // namespace zkv::qt
