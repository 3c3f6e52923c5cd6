#include "platform/appkit/qt/FrameDamage.h"

#include "platform/appkit/PathGeometry.h"
#include "platform/appkit/qt/Placement.h"
#include "platform/appkit/qt/QtImages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace zkv::qt {

namespace {

// Device pixels around a drawing's box that antialiased edges and smoothed pictures reach.
constexpr int kMarginPixels = 2;

const std::vector<QRect> kNoTiles;

QRectF asQRect(CGRect box) {
    return QRectF(box.origin.x, box.origin.y, box.size.width, box.size.height);
}

// Halves of a cubic curve (de Casteljau).
using Cubic = std::array<CGPoint, 4>;
std::pair<Cubic, Cubic> halves(const Cubic& c) {
    auto mid = [](CGPoint a, CGPoint b) {
        return CGPointMake((a.x + b.x) / 2, (a.y + b.y) / 2);
    };
    CGPoint ab = mid(c[0], c[1]), bc = mid(c[1], c[2]), cd = mid(c[2], c[3]);
    CGPoint abc = mid(ab, bc), bcd = mid(bc, cd), middle = mid(abc, bcd);
    return {Cubic{c[0], ab, abc, middle}, Cubic{middle, bcd, cd, c[3]}};
}

QRectF hull(std::initializer_list<CGPoint> points) {
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (CGPoint p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

// Boxes along a stroked path, each grown by `reach`: a curve lies inside its control points'
// box, and each curve is cut in eight so a ring gives a ring of small boxes, not its whole square.
std::vector<QRectF> strokeBoxes(const PathElements& path, double reach) {
    constexpr int kCuts = 3; // 2^3 pieces a curve
    std::vector<QRectF> boxes;
    CGPoint start = CGPointZero;
    CGPoint current = CGPointZero;
    auto add = [&](QRectF box) {
        boxes.push_back(box.adjusted(-reach, -reach, reach, reach));
    };
    for (const PathElement& element : path) {
        switch (element.kind) {
        case PathElementKind::moveTo:
            start = current = element.points[0];
            add(hull({current}));
            break;
        case PathElementKind::lineTo:
            add(hull({current, element.points[0]}));
            current = element.points[0];
            break;
        case PathElementKind::curveTo: {
            std::vector<Cubic> pieces{
                Cubic{current, element.points[0], element.points[1], element.points[2]}};
            for (int cut = 0; cut < kCuts; ++cut) {
                std::vector<Cubic> finer;
                for (const Cubic& piece : pieces) {
                    auto [first, second] = halves(piece);
                    finer.push_back(first);
                    finer.push_back(second);
                }
                pieces.swap(finer);
            }
            for (const Cubic& piece : pieces) {
                add(hull({piece[0], piece[1], piece[2], piece[3]}));
            }
            current = element.points[2];
            break;
        }
        case PathElementKind::close:
            add(hull({current, start}));
            current = start;
            break;
        }
    }
    return boxes;
}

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
        Shown{view.weak_from_this(), devicePixels(asQRect(box), toDevice), toDevice, opacity,
              view.displayRevision(), layer != nullptr ? layer->revision() : 0, parent, index, animates});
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
        add(layer,
            Shown{layer.weak_from_this(),
                  devicePixels(asQRect(snappedOut(layerTreeBox(layer, now_), scale)), toDevice), toDevice,
                  opacity, layer.treeRevision(), 0, parent, index, animates || contentAnimates});
        return;
    }
    add(layer, Shown{layer.weak_from_this(), layerPixels(layer, toDevice), toDevice, opacity,
                     layer.revision(), 0, parent, index, animates});
    for (std::size_t i = 0; i < layer.sublayers().size(); ++i) {
        noteLayer(*layer.sublayers()[i], toDevice, opacity, &layer, i);
    }
}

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
    CGImageRef picture = layer.contents();
    const std::vector<QRect>& tiles =
        picture != nullptr ? QtImages::shared().visibleTileRectsOf(picture) : kNoTiles;
    if (const auto* shape = dynamic_cast<const CAShapeLayer*>(&layer)) {
        return shapePixels(*shape, toDevice);
    }
    if (tiles.empty() || fillsBounds(layer, now_)) {
        return devicePixels(asQRect(ownDrawingBox(layer, now_)), toDevice);
    }
    // The picture fills the bounds, its top row at their greatest y.
    CGRect bounds = asRect(layer.presentationValue("bounds", now_), layer.bounds());
    QTransform toBounds =
        QTransform::fromScale(bounds.size.width / static_cast<double>(CGImageGetWidth(picture)),
                              -bounds.size.height / static_cast<double>(CGImageGetHeight(picture))) *
        QTransform::fromTranslate(bounds.origin.x, CGRectGetMaxY(bounds));
    QTransform tileToDevice = toBounds * toDevice;
    QRegion pixels;
    for (const QRect& tile : tiles) {
        pixels += devicePixels(QRectF(tile), tileToDevice);
    }
    return pixels;
}

QRegion FrameDamage::shapePixels(const CAShapeLayer& shape, const QTransform& toDevice) const {
    PathElements path = pathElementsOf(shape.path());
    bool filled = asColor(shape.presentationValue("fillColor", now_)).alpha > 0;
    if (path.empty() || filled || fillsBounds(shape, now_) || shape.contents() != nullptr) {
        return devicePixels(asQRect(ownDrawingBox(shape, now_)), toDevice);
    }
    double width = asNumber(shape.presentationValue("lineWidth", now_), shape.lineWidth());
    if (asColor(shape.presentationValue("strokeColor", now_)).alpha <= 0 || width <= 0) {
        return QRegion();
    }
    double start = asNumber(shape.presentationValue("strokeStart", now_), shape.strokeStart());
    double end = asNumber(shape.presentationValue("strokeEnd", now_), shape.strokeEnd());
    QRegion pixels;
    for (const QRectF& box : strokeBoxes(trimPath(path, start, end), width + 1)) {
        pixels += devicePixels(box, toDevice);
    }
    return pixels;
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
