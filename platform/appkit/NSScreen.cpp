/*
 * Holds one main screen. setMainScreenMetrics replaces it, and mainScreen creates it with default
 * metrics on first use when none was set.
 */
#include "platform/appkit/NSScreen.h"

namespace {

std::shared_ptr<NSScreen>& current() {
    static std::shared_ptr<NSScreen> screen;
    return screen;
}

} // namespace

std::shared_ptr<NSScreen> NSScreen::mainScreen() {
    if (!current()) {
        current() = construct<NSScreen>(NSMakeRect(0, 0, 1440, 900), 1);
    }
    return current();
}

void NSScreen::setMainScreenMetrics(NSRect frame, CGFloat backingScaleFactor) {
    // A scale of zero or less becomes 1, so callers that divide by the scale get a usable value.
    current() = construct<NSScreen>(frame, backingScaleFactor > 0 ? backingScaleFactor : 1);
}
