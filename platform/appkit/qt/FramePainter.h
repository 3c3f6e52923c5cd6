// Paints a window's frames into a picture kept from frame to frame, on a thread of Qt's global
// pool while the main thread waits.
//
// Qt's raster engine hands every large fill to that pool and waits for it, unless it already
// runs on one of the pool's threads. A frame of the conversion screen makes a few hundred such
// fills, and the hand-offs cost more than the filling: painted from the pool, the frame fills
// on one thread and pays one hand-off.
#pragma once

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/qt/Compositor.h"

#include <QImage>

namespace zkv::qt {

class FramePainter final {
public:
    // Under everything: the dark desktop the original's translucent window shows.
    static inline const QColor kDesktop{30, 30, 32};

    // The window as shown at `now` over the desktop, `size` points at `pixelRatio` device
    // pixels a point, or the desktop alone without a window. Main thread only; the picture
    // stays valid until the next call.
    const QImage& paint(NSWindow* window, QSizeF size, double pixelRatio, CFTimeInterval now);

    const Compositor& compositor() const { return compositor_; }

private:
    void paintFrame(NSWindow* window, QSizeF size, double pixelRatio, CFTimeInterval now);

    Compositor compositor_;
    QImage frame_;
};

} // namespace zkv::qt
