#include "platform/appkit/qt/FrameClock.h"

#include "platform/quartzcore/AnimationScheduler.h"

#include <QWidget>
#include <algorithm>

namespace zkv::qt {

namespace {

constexpr int kFrameMilliseconds = 16;

} // namespace

FrameClock& FrameClock::shared() {
    static FrameClock clock;
    return clock;
}

FrameClock::FrameClock() {
    timer_.setInterval(kFrameMilliseconds);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void FrameClock::addWindow(QWidget* window) {
    windows_.push_back(window);
}

void FrameClock::removeWindow(QWidget* window) {
    std::erase(windows_, window);
}

void FrameClock::requestFrame() {
    for (QWidget* window : windows_) {
        window->update();
    }
    if (AnimationScheduler::shared().isBusy() && !timer_.isActive()) {
        timer_.start();
    }
}

void FrameClock::tick() {
    AnimationScheduler::shared().tick();
    for (QWidget* window : windows_) {
        window->update();
    }
    if (!AnimationScheduler::shared().isBusy()) {
        timer_.stop();
    }
}

} // namespace zkv::qt
