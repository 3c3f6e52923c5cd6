// Drives the windows' frames: a redraw request refreshes every window soon (once for all the
// requests made until then), and while an animation runs on screen (or a completion waits) a
// timer ticks the animation scheduler and refreshes about sixty times a second; a refresh paints
// and copies to the screen only what changed. With nothing animating in a shown window the timer stops, so
// idle costs nothing: animations of layers in no window (a screen taken out but kept) do not count.
#pragma once

#include <QTimer>
#include <vector>

namespace zkv::qt {

class HostWindow;

class FrameClock final {
public:
    // Between two frames while something animates: about sixty a second.
    static constexpr int kFrameMilliseconds = 16;

    // Main thread only; needs the application object.
    static FrameClock& shared();

    void addWindow(HostWindow* window);
    void removeWindow(HostWindow* window);
    // Refreshes soon, and keeps frames coming while the scheduler is busy.
    void requestFrame();
    // A window painted a frame; `animated`: it drew something with a running animation.
    void framePainted(bool animated);
    bool isTicking() const { return timer_.isActive(); }

private:
    FrameClock();
    void tick();
    void refreshWindows();
    // Whether frames must go on: something animates that a window shows (or may yet show, while
    // a paint is still due), or a completion waits for its time.
    bool framesNeeded() const;

    QTimer timer_;
    std::vector<HostWindow*> windows_;
    bool refreshQueued_ = false;
    // Since the last tick.
    bool painted_ = false;
    bool paintedAnimation_ = false;
};

} // namespace zkv::qt
