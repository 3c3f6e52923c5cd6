#include "platform/appkit/qt/FrameClock.h"

#include "platform/appkit/qt/HostWindow.h"
#include "platform/quartzcore/AnimationScheduler.h"

#include <QCoreApplication>
#include <algorithm>

namespace zkv::qt {

FrameClock& FrameClock::shared() {
    static FrameClock clock;
    return clock;
}

FrameClock::FrameClock() {
    timer_.setInterval(kFrameMilliseconds);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void FrameClock::addWindow(HostWindow* window) {
    windows_.push_back(window);
}

void FrameClock::removeWindow(HostWindow* window) {
    std::erase(windows_, window);
}

void FrameClock::requestFrame() {
    if (!refreshQueued_) {
        refreshQueued_ = true;
        // After the change that asked for it is complete, not half way through it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this] {
                refreshQueued_ = false;
                refreshWindows();
            },
            Qt::QueuedConnection);
    }
    if (AnimationScheduler::shared().isBusy() && !timer_.isActive()) {
        // What was painted while stopped says nothing of what changed now.
        painted_ = false;
        paintedAnimation_ = false;
        timer_.start();
    }
}

void FrameClock::framePainted(bool animated) {
    painted_ = true;
    paintedAnimation_ = paintedAnimation_ || animated;
}

void FrameClock::tick() {
    AnimationScheduler::shared().tick();
    refreshWindows();
    bool needed = framesNeeded();
    painted_ = false;
    paintedAnimation_ = false;
    if (!needed) {
        timer_.stop();
    }
}

void FrameClock::refreshWindows() {
    for (HostWindow* window : windows_) {
        window->refresh();
    }
}

bool FrameClock::framesNeeded() const {
    const AnimationScheduler& scheduler = AnimationScheduler::shared();
    if (scheduler.hasWaitingCompletions()) {
        return true;
    }
    if (!scheduler.isBusy()) {
        return false;
    }
    bool anyShown = std::any_of(windows_.begin(), windows_.end(),
                                [](const HostWindow* window) { return window->isVisible(); });
    // A shown window that has not painted since the last tick may still show the animation.
    return anyShown && (!painted_ || paintedAnimation_);
}

} // namespace zkv::qt
