/*
 * Works out, frame by frame, which device pixels of a window may look different. note() clears the
 * per-frame state, then walks the tree with noteView and noteLayer. These carry the transform to
 * the device and the opacity the ancestors leave down the tree, and record one Shown per object
 * through add(). add() reuses the previous frame's pixels when nothing they depend on changed.
 * note() then diffs the current map against the previous one, keyed by address, and swaps them, so
 * each note is compared with the one before it. It also tracks the first animating object, so the
 * painter can start a frame from a saved copy of what is drawn below it.
 */
#include "platform/appkit/qt/FrameDamage.h"

#include "platform/appkit/PathGeometry.h"
#include "platform/appkit/qt/PictureRing.h"
#include "platform/appkit/qt/Placement.h"
#include "platform/appkit/qt/QtImages.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zkv::qt {

namespace {

// Device pixels around a drawing's box that antialiased edges and smoothed pictures reach.
constexpr int kMarginPixels = 2;

// Copies origin and size unchanged; the y flip is left to the transforms.
QRectF asQRect(CGRect box) {
    return QRectF(box.origin.x, box.origin.y, box.size.width, box.size.height);
}

} // namespace

QRegion FrameDamage::note(NSView* root, QSizeF size, double pixelRatio, CFTimeInterval now) {
    now_ = now;
    pixelRatio_ = pixelRatio;
    // Rounded up, so 100.5 points at ratio 2 make 201 pixels; all damage is clipped to this.
    surface_ = QRect(0, 0, static_cast<int>(std::ceil(size.width() * pixelRatio)),
                     static_cast<int>(std::ceil(size.height() * pixelRatio)));
    current_.clear();
    showsAnimation_ = false;
    // The previous first animating object and its order are kept, so a resume point is offered
    // only when the same object comes at the same place again.
    const void* firstBefore = firstAnimating_;
    std::size_t firstOrderBefore = firstAnimatingOrder_;
    firstAnimating_ = nullptr;
    if (root != nullptr) {
        // Points with y up from the bottom left, as the compositor draws them.
        QTransform toDevice =
            QTransform(1, 0, 0, -1, 0, size.height()) * QTransform::fromScale(pixelRatio, pixelRatio);
        noteView(*root, toDevice, 1, nullptr, 0);
    }
    QRegion damage;
    for (const auto& [key, shown] : current_) {
        auto before = previous_.find(key);
        if (before == previous_.end() || !sameObject(before->second, shown)) {
            // A new object, or a different object at a reused address, damages only where it is
            // now.
            damage |= shown.pixels;
        } else if (!looksTheSame(before->second, shown)) {
            // The same object that moved, faded or was redrawn damages both its old and its new
            // place.
            damage |= before->second.pixels;
            damage |= shown.pixels;
        }
    }
    // An object that is gone, or was replaced at its address, damages where it was.
    for (const auto& [key, shown] : previous_) {
        auto after = current_.find(key);
        if (after == current_.end() || !sameObject(after->second, shown)) {
            damage |= shown.pixels;
        }
    }
    // A resume point needs a first animating object that is not under a fade, is the same object
    // at the same order as last time, and has an unchanged prefix before it.
    steadyBelow_ = firstAnimating_ != nullptr && firstAnimatingUnfaded_ && firstAnimating_ == firstBefore &&
                           firstAnimatingOrder_ == firstOrderBefore && steadyBeforeFirstAnimating()
                       ? firstAnimating_
                       : nullptr;
    // previous_ now holds this frame; the stale map is cleared at the start of the next note.
    previous_.swap(current_);
    return damage & surface_;
}

void FrameDamage::noteView(const NSView& view, const QTransform& toSuperview, double opacity,
                           const void* parent, std::size_t index) {
    if (view.isHidden()) {
        return;
    }
    // Checked before the alpha test, so an invisible view that animates still keeps frames going.
    bool animates =
        view.hasRunningAnimations(now_) || (view.layer() && view.layer()->hasRunningAnimations(now_));
    showsAnimation_ = showsAnimation_ || animates;
    double alpha = view.presentedAlpha(now_);
    // A view with no alpha is not recorded and neither is its subtree, so anything of it shown
    // last frame becomes damage through previous_.
    if (alpha <= 0) {
        return;
    }
    QTransform toDevice = qtTransform(shownTransformToSuperview(view, now_)) * toSuperview;
    // The opacity before this view's own alpha: add() uses it to tell whether a fade lies over the
    // view.
    double above = opacity;
    opacity *= alpha;
    const CALayer* layer = view.layer().get();
    if (layer != nullptr) {
        opacity *= layer->presentedOpacity(now_);
    }
    Shown shown{view.weak_from_this(),
                QRegion(),
                toDevice,
                opacity,
                view.displayRevision(),
                layer != nullptr ? layer->revision() : 0,
                parent,
                index,
                animates};
    // The box is only worked out when add() cannot reuse the previous pixels; it covers the view's
    // bounds and its layer's own drawing.
    add(view, std::move(shown), above, [&] {
        CGRect box = view.bounds();
        if (layer != nullptr) {
            box = CGRectUnion(box, ownDrawingBox(*layer, now_));
        }
        return devicePixels(asQRect(box), toDevice);
    });
    // Sublayers are noted before subviews, so their order numbers come first; their parent is the
    // layer, not the view.
    if (layer != nullptr) {
        for (std::size_t i = 0; i < layer->sublayers().size(); ++i) {
            noteLayer(*layer->sublayers()[i], toDevice, opacity, layer, i);
        }
    }
    for (std::size_t i = 0; i < view.subviews().size(); ++i) {
        noteView(*view.subviews()[i], toDevice, opacity, &view, i);
    }
}

void FrameDamage::noteLayer(const CALayer& layer, const QTransform& toSuperlayer, double opacity,
                            const void* parent, std::size_t index) {
    if (layer.isHidden()) {
        return;
    }
    bool animates = layer.hasRunningAnimations(now_);
    showsAnimation_ = showsAnimation_ || animates;
    float shownOpacity = layer.presentedOpacity(now_);
    if (shownOpacity <= 0) {
        return;
    }
    QTransform toDevice = qtTransform(layer.presentedTransformToSuperlayer(now_)) * toSuperlayer;
    double above = opacity;
    opacity *= shownOpacity;
    // A rasterized layer is recorded once, with the tree's revision; its sublayers get no entries
    // of their own.
    if (layer.shouldRasterize()) {
        // Drawn as one bitmap of its whole tree, kept while the tree does not change.
        double scale = layer.rasterizationScale() > 0 ? layer.rasterizationScale() : 1;
        bool contentAnimates = layer.treeContentHasRunningAnimations(now_);
        showsAnimation_ = showsAnimation_ || contentAnimates;
        add(layer,
            Shown{layer.weak_from_this(), QRegion(), toDevice, opacity, layer.treeRevision(), 0, parent,
                  index, animates || contentAnimates},
            above,
            [&] { return devicePixels(asQRect(snappedOut(layerTreeBox(layer, now_), scale)), toDevice); });
        return;
    }
    add(layer,
        Shown{layer.weak_from_this(), QRegion(), toDevice, opacity, layer.revision(), 0, parent, index,
              animates},
        above, [&] { return layerPixels(layer, toDevice); });
    for (std::size_t i = 0; i < layer.sublayers().size(); ++i) {
        noteLayer(*layer.sublayers()[i], toDevice, opacity, &layer, i);
    }
}

// An empty box gives nothing. Otherwise the mapped box is rounded out, grown by the margin and
// clipped: a box mapped to x 10.3–20.1 and y 5.7–8.2 aligns to (10,5) 11×4, then grows to (8,3)
// 15×8.
QRect FrameDamage::devicePixels(QRectF box, const QTransform& toDevice) const {
    if (box.isEmpty()) {
        return QRect();
    }
    return toDevice.mapRect(box)
        .toAlignedRect()
        .adjusted(-kMarginPixels, -kMarginPixels, kMarginPixels, kMarginPixels)
        .intersected(surface_);
}

QRegion FrameDamage::layerPixels(const CALayer& layer, const QTransform& toDevice) const {
    if (const auto* shape = dynamic_cast<const CAShapeLayer*>(&layer)) {
        return shapePixels(*shape, toDevice);
    }
    CGImageRef picture = layer.contents();
    const std::optional<QtImages::VisibleArea>& visible = QtImages::shared().visibleAreaOf(picture);
    // When no visible area of the picture is known, or the layer fills its bounds, the whole
    // drawing box counts.
    if (!visible || fillsBounds(layer, now_)) {
        return devicePixels(asQRect(ownDrawingBox(layer, now_)), toDevice);
    }
    // The picture fills the bounds, its top row at their greatest y.
    CGRect bounds = asRect(layer.presentationValue("bounds", now_), layer.bounds());
    // Maps picture pixels to bounds points with y flipped: a 200×100 picture in 100×50 bounds at
    // the origin scales by 0.5 and puts pixel row 0 at y 50.
    QTransform toBounds =
        QTransform::fromScale(bounds.size.width / static_cast<double>(CGImageGetWidth(picture)),
                              -bounds.size.height / static_cast<double>(CGImageGetHeight(picture))) *
        QTransform::fromTranslate(bounds.origin.x, CGRectGetMaxY(bounds));
    QTransform pictureToDevice = toBounds * toDevice;
    // Without rotation or shear, the visible box maps straight to a rectangle.
    if (pictureToDevice.type() <= QTransform::TxScale) {
        return devicePixels(QRectF(visible->box), pictureToDevice);
    }
    // Turned: the ring is the same at every angle, so a turning picture repaints the same bands
    // frame after frame.
    int band = std::max(1, static_cast<int>(std::lround(kRingBandPoints * pixelRatio_)));
    return visible->ring.mapped(pictureToDevice).grown(kMarginPixels).region(band) & surface_;
}

QRect FrameDamage::shapePixels(const CAShapeLayer& shape, const QTransform& toDevice) const {
    PathElements path = pathElementsOf(shape.path());
    bool filled = asColor(shape.presentationValue("fillColor", now_)).alpha > 0;
    // Fills, a full-bounds fill and a picture all make the shape's whole drawing box count.
    if (path.empty() || filled || fillsBounds(shape, now_) || shape.contents() != nullptr) {
        return devicePixels(asQRect(ownDrawingBox(shape, now_)), toDevice);
    }
    double width = asNumber(shape.presentationValue("lineWidth", now_), shape.lineWidth());
    if (asColor(shape.presentationValue("strokeColor", now_)).alpha <= 0 || width <= 0) {
        return QRect();
    }
    double start = asNumber(shape.presentationValue("strokeStart", now_), shape.strokeStart());
    double end = asNumber(shape.presentationValue("strokeEnd", now_), shape.strokeEnd());
    // Only the part between strokeStart and strokeEnd is drawn; when nothing is left, nothing is
    // damaged.
    PathElements stroked = trimPath(path, start, end);
    if (stroked.empty()) {
        return QRect();
    }
    // Grown in layer points before mapping: a line width of 3 grows the path box by 4 on every
    // side.
    double reach = width + 1;
    CGRect box = pathBoundingBox(stroked);
    return devicePixels(asQRect(CGRectInset(box, -reach, -reach)), toDevice);
}

void FrameDamage::add(const NSObject& object, Shown shown, double above,
                      const std::function<QRegion()>& pixels) {
    // Where it shows is worked out again only when something it depends on changed.
    auto before = previous_.find(&object);
    // sameDrawing is false while either side animates, so an animating object has its pixels
    // worked out again every frame.
    if (before != previous_.end() && sameObject(before->second, shown) &&
        sameDrawing(before->second, shown)) {
        shown.pixels = before->second.pixels;
    } else {
        shown.pixels = pixels();
    }
    // The count noted so far this frame, which is the object's place in the walk.
    shown.order = current_.size();
    if (shown.animates && firstAnimating_ == nullptr) {
        firstAnimating_ = &object;
        firstAnimatingOrder_ = shown.order;
        // Under a fade it is drawn into the fade's own picture, not the frame.
        firstAnimatingUnfaded_ = above == 1;
    }
    current_.insert_or_assign(&object, std::move(shown));
}

bool FrameDamage::steadyBeforeFirstAnimating() const {
    if (current_.size() != previous_.size()) {
        return false;
    }
    for (const auto& [key, shown] : current_) {
        auto before = previous_.find(key);
        if (before == previous_.end() || !sameObject(before->second, shown)) {
            return false;
        }
        // Only objects drawn before the first animating one must keep their order and look; later
        // ones may change freely.
        if (shown.order < firstAnimatingOrder_ &&
            (before->second.order != shown.order || !looksTheSame(before->second, shown))) {
            return false;
        }
    }
    return true;
}

bool FrameDamage::sameObject(const Shown& a, const Shown& b) {
    // Compares ownership rather than addresses, so an object made at a freed object's address
    // counts as different.
    return !a.object.owner_before(b.object) && !b.object.owner_before(a.object);
}

bool FrameDamage::sameDrawing(const Shown& a, const Shown& b) {
    return a.toDevice == b.toDevice && a.revision == b.revision && a.layerRevision == b.layerRevision &&
           !a.animates && !b.animates;
}

bool FrameDamage::looksTheSame(const Shown& a, const Shown& b) {
    // Beyond the same drawing, also needs the same pixels, the same opacity and the same place
    // under the same parent.
    return a.pixels == b.pixels && sameDrawing(a, b) && a.opacity == b.opacity && a.parent == b.parent &&
           a.index == b.index;
}

} // namespace zkv::qt
