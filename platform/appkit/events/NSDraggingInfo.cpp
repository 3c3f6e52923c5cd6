/*
 * Builds the dragging info that the event router makes when a drag enters a destination; the
 * window is held only weakly.
 */
#include "platform/appkit/events/NSDraggingInfo.h"

std::shared_ptr<NSDraggingInfo> NSDraggingInfo::info(std::shared_ptr<NSPasteboard> pasteboard,
                                                     const std::shared_ptr<NSWindow>& window,
                                                     NSDragOperation sourceOperationMask) {
    return construct<NSDraggingInfo>(std::move(pasteboard), window, sourceOperationMask);
}
