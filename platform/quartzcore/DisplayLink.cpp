#include "platform/quartzcore/DisplayLink.h"

namespace zkv {

namespace {

std::function<void()>& redrawHandler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace

void DisplayLink::setNeedsRedraw() {
    if (redrawHandler()) {
        redrawHandler()();
    }
}

void DisplayLink::setRedrawHandler(std::function<void()> handler) {
    redrawHandler() = std::move(handler);
}

} // namespace zkv
