// What changed between two frames of a window. Each frame it notes every view and layer that
// shows: the box where its own drawing lands on the surface, how opaque it shows, what it draws (its
// revision) and its place among its siblings. The damage is the old and new place of each one
// that came, went, moved, faded, was redrawn or animates.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/quartzcore/CALayer.h"
#include "platform/quartzcore/CAShapeLayer.h"

#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace zkv::qt {

class FrameDamage final {
public:
    // Notes the tree of `root` as shown at `now` on a surface of `size` points at `pixelRatio`
    // device pixels a point (none without a root), and returns the box of device pixels that may
    // show differently from the previous note.
    QRegion note(NSView* root, QSizeF size, double pixelRatio, CFTimeInterval now);
    // Whether the last note met a running animation in a view or layer that is not hidden (one
    // fading in from nothing counts): what is shown still moves, and frames must go on.
    bool showsAnimation() const { return showsAnimation_; }
    // The first view or layer in the order of drawing that animates, where nothing drawn before
    // it changed since the previous note and no fade lies over it: what is drawn below it shows
    // as it did, so a frame may start from a copy of that. None otherwise.
    const void* steadyBelow() const { return steadyBelow_; }

private:
    struct Shown {
        std::weak_ptr<const NSObject> object; // tells a new object at a freed one's address
        QRegion pixels;                       // what its own drawing may reach
        QTransform toDevice;
        double opacity = 1;
        std::uint64_t revision = 0;
        std::uint64_t layerRevision = 0; // a view's backing layer's
        const void* parent = nullptr;
        std::size_t index = 0;
        bool animates = false;
        std::size_t order = 0; // in the order of drawing
    };

    // The transform maps the parent's coordinates to the device; `opacity` is what the ancestors
    // leave; `index` is the place among the parent's subviews or sublayers.
    void noteView(const NSView& view, const QTransform& toSuperview, double opacity, const void* parent,
                  std::size_t index);
    void noteLayer(const CALayer& layer, const QTransform& toSuperlayer, double opacity, const void* parent,
                   std::size_t index);
    // Its own drawing's box on the device, rounded out with a margin for antialiasing and smoothing.
    QRect devicePixels(QRectF box, const QTransform& toDevice) const;
    // Where the layer itself draws on the device. Where its picture is all it draws: the box of
    // the picture's tiles that show, or turned, the bands of the ring that holds them.
    QRegion layerPixels(const CALayer& layer, const QTransform& toDevice) const;
    // A shape that only strokes its path: the box of the part of the path it strokes.
    QRect shapePixels(const CAShapeLayer& shape, const QTransform& toDevice) const;
    // Notes it, with the pixels of the previous note where what they depend on is unchanged, else
    // those `pixels` works out.
    // `above` is the opacity its ancestors leave it.
    void add(const NSObject& object, Shown shown, double above, const std::function<QRegion()>& pixels);
    // Whether nothing drawn before the first that animates changed since the previous note.
    bool steadyBeforeFirstAnimating() const;
    static bool sameObject(const Shown& a, const Shown& b);
    // Same place on the device, same revision, neither animating: it draws the same pixels.
    static bool sameDrawing(const Shown& a, const Shown& b);
    static bool looksTheSame(const Shown& a, const Shown& b);

    CFTimeInterval now_ = 0;
    double pixelRatio_ = 1;
    bool showsAnimation_ = false;
    const void* firstAnimating_ = nullptr;
    std::size_t firstAnimatingOrder_ = 0;
    bool firstAnimatingUnfaded_ = false;
    const void* steadyBelow_ = nullptr;
    QRect surface_;
    std::unordered_map<const void*, Shown> previous_;
    std::unordered_map<const void*, Shown> current_;
};

} // namespace zkv::qt
