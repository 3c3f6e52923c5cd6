// The drawing state views draw with: the painter of the surface, the fill and stroke colours,
// and a stack of saved states. The current context is per thread: the compositor makes one per
// drawing pass and sets it current; while an NSImage has the focus (lockFocus) the current
// context draws into that image, up to its unlockFocus.
//
//     image->lockFocus();
//     NSColor::redColor()->setFill();
//     NSBezierPath::bezierPathWithRect(NSMakeRect(0, 0, 10, 10))->fill(); // into the image
//     image->unlockFocus();
#pragma once

#include "platform/appkit/Painter.h"
#include "platform/cg/CGContext.h"
#include "platform/foundation/NSObject.h"

#include <functional>
#include <memory>
#include <vector>

class NSGraphicsContext final : public NSObject {
public:
    // A context over a painter that outlives it; `flipped` when y grows downwards.
    static std::shared_ptr<NSGraphicsContext> graphicsContextWithPainter(zkv::Painter& painter, bool flipped);

    // This thread's: the focused image's while one has the focus, else the one set; none outside
    // a drawing pass.
    static std::shared_ptr<NSGraphicsContext> currentContext();
    static void setCurrentContext(const std::shared_ptr<NSGraphicsContext>& context);

    // Makes the painter that draws into a focused image's bitmap context (its CTM maps points to
    // pixels, y up). The window layer installs it; without one, drawing into images does nothing.
    using BitmapPainterFactory = std::function<std::unique_ptr<zkv::Painter>(CGContextRef bitmap)>;
    static void setBitmapPainterFactory(BitmapPainterFactory factory);
    // Save and restore the current context's state: colours, transform, clip and shadow.
    static void saveGraphicsState();
    static void restoreGraphicsState();

    zkv::Painter& painter() const { return painter_; }
    bool isFlipped() const { return flipped_; }

    // Black until set.
    const zkv::RGBA& fillColor() const { return state_.fill; }
    void setFillColor(const zkv::RGBA& color) { state_.fill = color; }
    const zkv::RGBA& strokeColor() const { return state_.stroke; }
    void setStrokeColor(const zkv::RGBA& color) { state_.stroke = color; }

private:
    struct State {
        zkv::RGBA fill{0, 0, 0, 1};
        zkv::RGBA stroke{0, 0, 0, 1};
    };

    friend class NSObject;
    NSGraphicsContext(zkv::Painter& painter, bool flipped) : painter_(painter), flipped_(flipped) {}

    zkv::Painter& painter_;
    bool flipped_;
    State state_;
    std::vector<State> saved_;
};
