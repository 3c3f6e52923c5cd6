#include "platform/appkit/qt/FrameDamage.h"

#include "platform/appkit/qt/Placement.h"

#include <cmath>

namespace zkv::qt {

namespace {

// Device pixels around a drawing's box that antialiased edges and smoothed pictures reach.
constexpr int kMarginPixels = 2;

} // namespace

QRegion FrameDamage::note(NSView* root, QSizeF size, double pixelRatio, CFTimeInterval now) {
    now_ = now;
    surface_ = QRect(0, 0, static_cast<int>(std::ceil(size.width() * pixelRatio)),
                     static_cast<int>(std::ceil(size.height() * pixelRatio)));
    current_.clear();
    showsAnimation_ = false;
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
            damage += shown.pixels;
        } else if (!looksTheSame(before->second, shown)) {
            damage += before->second.pixels;
            damage += shown.pixels;
        }
    }
    for (const auto& [key, shown] : previous_) {
        auto after = current_.find(key);
        if (after == current_.end() || !sameObject(after->second, shown)) {
            damage += shown.pixels;
        }
    }
    previous_.swap(current_);
    return damage.intersected(surface_);
}

void FrameDamage::noteView(const NSView& view, const QTransform& toSuperview, double opacity,
                           const void* parent, std::size_t index) {
    if (view.isHidden()) {
        return;
    }
    bool animates =
        view.hasRunningAnimations(now_) || (view.layer() && view.layer()->hasRunningAnimations(now_));
    showsAnimation_ = showsAnimation_ || animates;
    double alpha = view.presentedAlpha(now_);
    if (alpha <= 0) {
        return;
    }
    QTransform toDevice = qtTransform(shownTransformToSuperview(view, now_)) * toSuperview;
    opacity *= alpha;
    const CALayer* layer = view.layer().get();
    CGRect box = view.bounds();
    if (layer != nullptr) {
        opacity *= layer->presentedOpacity(now_);
        box = CGRectUnion(box, ownDrawingBox(*layer, now_));
    }
    add(view,
        Shown{view.weak_from_this(), devicePixels(box, toDevice), toDevice, opacity, view.displayRevision(),
              layer != nullptr ? layer->revision() : 0, parent, index, animates});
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
    opacity *= shownOpacity;
    if (layer.shouldRasterize()) {
        // Drawn as one bitmap of its whole tree, kept while the tree does not change.
        double scale = layer.rasterizationScale() > 0 ? layer.rasterizationScale() : 1;
        bool contentAnimates = layer.treeContentHasRunningAnimations(now_);
        showsAnimation_ = showsAnimation_ || contentAnimates;
        add(layer, Shown{layer.weak_from_this(),
                         devicePixels(snappedOut(layerTreeBox(layer, now_), scale), toDevice), toDevice,
                         opacity, layer.treeRevision(), 0, parent, index, animates || contentAnimates});
        return;
    }
    add(layer, Shown{layer.weak_from_this(), devicePixels(ownDrawingBox(layer, now_), toDevice), toDevice,
                     opacity, layer.revision(), 0, parent, index, animates});
    for (std::size_t i = 0; i < layer.sublayers().size(); ++i) {
        noteLayer(*layer.sublayers()[i], toDevice, opacity, &layer, i);
    }
}

QRect FrameDamage::devicePixels(CGRect box, const QTransform& toDevice) const {
    if (CGRectIsEmpty(box)) {
        return QRect();
    }
    QRectF onDevice = toDevice.mapRect(QRectF(box.origin.x, box.origin.y, box.size.width, box.size.height));
    return onDevice.toAlignedRect()
        .adjusted(-kMarginPixels, -kMarginPixels, kMarginPixels, kMarginPixels)
        .intersected(surface_);
}

void FrameDamage::add(const NSObject& object, Shown shown) {
    current_.insert_or_assign(&object, std::move(shown));
}

bool FrameDamage::sameObject(const Shown& a, const Shown& b) {
    return !a.object.owner_before(b.object) && !b.object.owner_before(a.object);
}

bool FrameDamage::looksTheSame(const Shown& a, const Shown& b) {
    return a.pixels == b.pixels && a.toDevice == b.toDevice && a.opacity == b.opacity &&
           a.revision == b.revision && a.layerRevision == b.layerRevision && a.parent == b.parent &&
           a.index == b.index && !a.animates && !b.animates;
}

} // namespace zkv::qt
