/*
 * Keeps one redraw handler in a function-local static on the main thread. setNeedsRedraw calls it
 * at once and does nothing when none is installed.
 */
#include "platform/quartzcore/DisplayLink.h"

#include "platform/dispatch/dispatch.h"

namespace zkv {

namespace {

std::function<void()>& redrawHandler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace

void DisplayLink::setNeedsRedraw() {
    dispatch::assertMainThread();
    if (redrawHandler()) {
        redrawHandler()();
    }
}

void DisplayLink::setRedrawHandler(std::function<void()> handler) {
    dispatch::assertMainThread();
    redrawHandler() = std::move(handler);
}

} // namespace zkv
