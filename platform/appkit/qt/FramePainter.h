// Paints a window's frames into a picture kept from frame to frame, on a thread of Qt's global
// pool while the main thread waits. A frame repaints only what changed since the one before
// (`FrameDamage`), clipped to it; the whole picture on the first frame, after a change of size
// or pixel ratio, after a frame that failed, and at a pixel ratio that is not a whole number
// (a clip in points would not fall on whole pixels there).
//
// Qt's raster engine hands every large fill to that pool and waits for it, unless it already
// runs on one of the pool's threads. A frame of the conversion screen makes a few hundred such
// fills, and the hand-offs cost more than the filling: painted from the pool, the frame fills
// on one thread and pays one hand-off.
#pragma once

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/qt/Compositor.h"
#include "platform/appkit/qt/FrameDamage.h"

#include <QImage>
#include <QRegion>

namespace zkv::qt {

class FramePainter final {
public:
    // Under everything: the dark desktop the original's translucent window shows.
    static inline const QColor kDesktop{30, 30, 32};

    // The window as shown at `now` over the desktop, `size` points at `pixelRatio` device
    // pixels a point, or the desktop alone without a window. Main thread only; the picture
    // stays valid until the next call.
    const QImage& paint(NSWindow* window, QSizeF size, double pixelRatio, CFTimeInterval now);
    // The picture as the last paint left it.
    const QImage& frame() const { return frame_; }
    // The part of the picture the last paint changed, in points: empty when nothing visible changed.
    const QRegion& changed() const { return changed_; }
    // Whether the last paint's window shows something that still moves: frames must go on.
    bool showsAnimation() const { return damage_.showsAnimation(); }

private:
    // `fromUnderlay`: the frame already holds what is drawn below the resume point.
    void paintFrame(NSWindow* window, QSizeF size, double pixelRatio, CFTimeInterval now, bool whole,
                    bool fromUnderlay);

    // What a partial frame showed below the first thing that animates (`FrameDamage::steadyBelow`),
    // over the box of device pixels around the part it painted: while nothing below changes, the
    // next frame of the same part starts from a copy of it and draws only from there on.
    struct Underlay {
        QImage pixels;
        QRect box;
        QRegion area;
        const void* below = nullptr;
    };

    Compositor compositor_;
    FrameDamage damage_;
    QImage frame_;
    QRegion changed_;
    Underlay underlay_;
    // Until a frame has been painted through, the picture holds nothing to keep.
    bool wholeFrameDue_ = true;
};

} // namespace zkv::qt
