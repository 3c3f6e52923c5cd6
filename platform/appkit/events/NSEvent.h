// A mouse or scroll event as the window system reports it: where (window coordinates, y up),
// which modifier keys were held, the click count, and for scrolls the distance.
#pragma once

#include "platform/appkit/NSGeometry.h"
#include "platform/foundation/NSObject.h"

#include <cstdint>
#include <memory>

class NSWindow;

using NSEventModifierFlags = std::uint64_t;
inline constexpr NSEventModifierFlags NSEventModifierFlagShift = 1 << 17;
inline constexpr NSEventModifierFlags NSEventModifierFlagControl = 1 << 18; // 0x40000
inline constexpr NSEventModifierFlags NSEventModifierFlagOption = 1 << 19;
inline constexpr NSEventModifierFlags NSEventModifierFlagCommand = 1 << 20;

enum NSEventType : int {
    NSEventTypeLeftMouseDown = 1,
    NSEventTypeLeftMouseUp = 2,
    NSEventTypeRightMouseDown = 3,
    NSEventTypeRightMouseUp = 4,
    NSEventTypeLeftMouseDragged = 6,
    NSEventTypeScrollWheel = 22,
};

class NSEvent final : public NSObject {
public:
    static std::shared_ptr<NSEvent> mouseEvent(NSEventType type, NSPoint locationInWindow,
                                               NSEventModifierFlags modifierFlags,
                                               const std::shared_ptr<NSWindow>& window, int clickCount);
    // Deltas in points; positive deltaY scrolls the content down (shows what lies above).
    static std::shared_ptr<NSEvent> scrollEvent(NSPoint locationInWindow, CGFloat deltaX, CGFloat deltaY,
                                                const std::shared_ptr<NSWindow>& window);

    NSEventType type() const { return type_; }
    NSPoint locationInWindow() const { return location_; }
    NSEventModifierFlags modifierFlags() const { return modifierFlags_; }
    std::shared_ptr<NSWindow> window() const { return window_.lock(); }
    CGFloat scrollingDeltaY() const { return deltaY_; }

private:
    friend class NSObject;
    NSEvent(NSEventType type, NSPoint location, NSEventModifierFlags flags,
            const std::shared_ptr<NSWindow>& window, int clickCount)
        : type_(type), location_(location), modifierFlags_(flags), window_(window), clickCount_(clickCount) {}

    NSEventType type_;
    NSPoint location_;
    NSEventModifierFlags modifierFlags_;
    std::weak_ptr<NSWindow> window_;
    int clickCount_;
    CGFloat deltaX_ = 0;
    CGFloat deltaY_ = 0;
};
