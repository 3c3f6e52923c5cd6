// Drives the windows' frames: a redraw request repaints every window, and while an animation
// runs on screen (or a completion waits) a timer ticks the animation scheduler and repaints about
// sixty times a second. With nothing animating in a shown window the timer stops, so idle costs
// nothing: animations of layers in no window (a screen taken out but kept) do not count.
#pragma once

#include <QTimer>
#include <vector>

class QWidget;

namespace zkv::qt {

class FrameClock final {
public:
    // Main thread only; needs the application object.
    static FrameClock& shared();

    void addWindow(QWidget* window);
    void removeWindow(QWidget* window);
    // Repaints soon, and keeps frames coming while the scheduler is busy.
    void requestFrame();
    // A window painted a frame; `animated`: it drew something with a running animation.
    void framePainted(bool animated);
    bool isTicking() const { return timer_.isActive(); }

private:
    FrameClock();
    void tick();
    // Whether frames must go on: something animates that a window shows (or may yet show, while
    // a paint is still due), or a completion waits for its time.
    bool framesNeeded() const;

    QTimer timer_;
    std::vector<QWidget*> windows_;
    // Since the last tick.
    bool painted_ = false;
    bool paintedAnimation_ = false;
};

} // namespace zkv::qt
