/*
 * Factories for mouse and scroll events; the window is held weakly, so an event never keeps it
 * alive.
 */
#include "platform/appkit/events/NSEvent.h"

std::shared_ptr<NSEvent> NSEvent::mouseEvent(NSEventType type, NSPoint locationInWindow,
                                             NSEventModifierFlags modifierFlags,
                                             const std::shared_ptr<NSWindow>& window, int clickCount) {
    return construct<NSEvent>(type, locationInWindow, modifierFlags, window, clickCount);
}

std::shared_ptr<NSEvent> NSEvent::scrollEvent(NSPoint locationInWindow, CGFloat deltaX, CGFloat deltaY,
                                              const std::shared_ptr<NSWindow>& window) {
    // Scroll events carry no modifiers and a click count of 0. The deltas are set after
    // construction because the constructor does not take them.
    auto event = construct<NSEvent>(NSEventTypeScrollWheel, locationInWindow, 0, window, 0);
    event->deltaX_ = deltaX;
    event->deltaY_ = deltaY;
    return event;
}
