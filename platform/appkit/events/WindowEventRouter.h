// Takes a window's mouse, scroll and drag events from the window system and delivers them as
// the original does: a press to the frontmost view under the pointer (from where, unhandled,
// it goes up the responder chain), drags and the release to the view that took the press,
// scrolls to the view under the pointer, and a drag of data to the innermost registered drag
// destination under the pointer. One router per window; main thread only.
#pragma once

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/events/NSDraggingDestination.h"
#include "platform/appkit/events/NSEvent.h"

#include <memory>

namespace zkv {

class WindowEventRouter final {
public:
    explicit WindowEventRouter(const std::shared_ptr<NSWindow>& window) : window_(window) {}

    // Mouse and scroll events whose location is in the window's coordinates.
    void sendEvent(const std::shared_ptr<NSEvent>& event);

    // A drag entered or moved to `location`: the operation the destination there offers.
    NSDragOperation dragMoved(const std::shared_ptr<NSPasteboard>& pasteboard, NSPoint location,
                              NSDragOperation sourceMask);
    // The drag left the window or was cancelled.
    void dragLeft();
    // Released at `location`: true when a destination took the drop.
    bool drop(const std::shared_ptr<NSPasteboard>& pasteboard, NSPoint location, NSDragOperation sourceMask);

private:
    std::shared_ptr<NSView> viewAt(NSPoint location) const;
    // The view with its drag-destination side, or none.
    std::shared_ptr<NSView> destinationAt(NSPoint location, const NSPasteboard& pasteboard) const;
    void endDrag(bool exited);

    std::weak_ptr<NSWindow> window_;
    std::shared_ptr<NSView> pressedView_;
    std::shared_ptr<NSView> dragTarget_;
    std::shared_ptr<NSDraggingInfo> dragInfo_;
};

} // namespace zkv
