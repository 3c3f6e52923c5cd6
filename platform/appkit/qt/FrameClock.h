// Drives the windows' frames: a redraw request repaints every window, and while an animation
// runs (or a completion waits) a timer ticks the animation scheduler and repaints about sixty
// times a second. With nothing animating the timer stops, so idle costs nothing.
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
    bool isTicking() const { return timer_.isActive(); }

private:
    FrameClock();
    void tick();

    QTimer timer_;
    std::vector<QWidget*> windows_;
};

} // namespace zkv::qt
