// The drawing state views draw with: the painter of the surface, the fill and stroke colours,
// and a stack of saved states. The compositor makes one per drawing pass and sets it current.
#pragma once

#include "platform/appkit/Painter.h"
#include "platform/foundation/NSObject.h"

#include <memory>
#include <vector>

class NSGraphicsContext final : public NSObject {
public:
    // A context over a painter that outlives it; `flipped` when y grows downwards.
    static std::shared_ptr<NSGraphicsContext> graphicsContextWithPainter(zkv::Painter& painter, bool flipped);

    // None outside a drawing pass. Main thread only.
    static std::shared_ptr<NSGraphicsContext> currentContext();
    static void setCurrentContext(const std::shared_ptr<NSGraphicsContext>& context);
    // Save and restore the current context's state: colours, transform, clip and shadow.
    static void saveGraphicsState();
    static void restoreGraphicsState();

    zkv::Painter& painter() const { return painter_; }
    bool isFlipped() const { return flipped_; }
    void setFlipped(bool flipped) { flipped_ = flipped; }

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

    NSGraphicsContext(zkv::Painter& painter, bool flipped) : painter_(painter), flipped_(flipped) {}

    zkv::Painter& painter_;
    bool flipped_;
    State state_;
    std::vector<State> saved_;
};
