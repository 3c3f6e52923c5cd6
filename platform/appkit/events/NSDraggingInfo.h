// What a drag destination learns of the drag over it: the pasteboard, where the pointer is
// (window coordinates), what the source allows, and the operation last answered for it.
#pragma once

#include "platform/appkit/NSGeometry.h"
#include "platform/appkit/events/NSPasteboard.h"

#include <cstdint>
#include <memory>

class NSWindow;

using NSDragOperation = std::uint64_t;
inline constexpr NSDragOperation NSDragOperationNone = 0;
inline constexpr NSDragOperation NSDragOperationCopy = 1;
inline constexpr NSDragOperation NSDragOperationLink = 2;
inline constexpr NSDragOperation NSDragOperationGeneric = 4;
inline constexpr NSDragOperation NSDragOperationMove = 16;
inline constexpr NSDragOperation NSDragOperationEvery = ~NSDragOperation(0);

class NSDraggingInfo final : public NSObject {
public:
    static std::shared_ptr<NSDraggingInfo> info(std::shared_ptr<NSPasteboard> pasteboard,
                                                const std::shared_ptr<NSWindow>& window,
                                                NSDragOperation sourceOperationMask);

    const std::shared_ptr<NSPasteboard>& draggingPasteboard() const { return pasteboard_; }
    void setDraggingLocation(NSPoint location) { location_ = location; }
    // What the destination last answered (entered or updated); none before it was asked.
    NSDragOperation lastOperation() const { return lastOperation_; }
    void setLastOperation(NSDragOperation operation) { lastOperation_ = operation; }

private:
    friend class NSObject;
    NSDraggingInfo(std::shared_ptr<NSPasteboard> pasteboard, const std::shared_ptr<NSWindow>& window,
                   NSDragOperation mask)
        : pasteboard_(std::move(pasteboard)), window_(window), sourceMask_(mask) {}

    std::shared_ptr<NSPasteboard> pasteboard_;
    std::weak_ptr<NSWindow> window_;
    NSDragOperation sourceMask_;
    NSPoint location_ = NSZeroPoint;
    NSDragOperation lastOperation_ = NSDragOperationNone;
};
