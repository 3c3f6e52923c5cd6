/*
 * Routes one window's mouse and scroll events and its drags to views. A left press fixes the view
 * that gets the drag and release events that follow; other events go to the view under the
 * pointer. dragMoved sends entered or updated to the destination under the pointer, switching
 * destinations with exited and ended on the old one. drop finishes with prepare, perform and
 * conclude. dragTarget_ and dragInfo_ are set and cleared together.
 */
#include "platform/appkit/events/WindowEventRouter.h"

#include <algorithm>

namespace zkv {

namespace {

NSDraggingDestination* destinationOf(const std::shared_ptr<NSView>& view) {
    // Destinations are mixed into views by multiple inheritance, so a cross cast finds them; views
    // that take no drops give null.
    return dynamic_cast<NSDraggingDestination*>(view.get());
}

bool accepts(const NSDraggingDestination& destination, const NSPasteboard& pasteboard) {
    // A view registered for kUTTypeItem accepts every drag, since every pasteboard offers that
    // type.
    const std::vector<NSPasteboardType>& registered = destination.registeredDraggedTypes();
    return std::any_of(registered.begin(), registered.end(),
                       [&](const NSPasteboardType& type) { return pasteboard.hasType(type); });
}

// The frontmost, innermost view under `point` (in the superview's coordinates of `view`) that takes
// drags of the pasteboard's types. Views that take no drags do not hide one behind them, as in the
// original: artwork laid over a drop target leaves it reachable.
std::shared_ptr<NSView> destinationUnder(const std::shared_ptr<NSView>& view, NSPoint point,
                                         const NSPasteboard& pasteboard) {
    // A hidden view hides its whole subtree from drops.
    if (view->isHidden()) {
        return nullptr;
    }
    // The point arrives in the superview's coordinates and is taken into this view's own through
    // the inverse of its transform before the bounds test.
    NSPoint local = CGPointApplyAffineTransform(point, CGAffineTransformInvert(view->transformToSuperview()));
    if (!CGRectContainsPoint(view->bounds(), local)) {
        return nullptr;
    }
    const std::vector<std::shared_ptr<NSView>>& subviews = view->subviews();
    // Later subviews are in front, so children are tried from last to first.
    for (auto child = subviews.rbegin(); child != subviews.rend(); ++child) {
        if (std::shared_ptr<NSView> found = destinationUnder(*child, local, pasteboard)) {
            return found;
        }
    }
    // The view itself counts only when no child under the point accepts.
    NSDraggingDestination* destination = destinationOf(view);
    return destination && accepts(*destination, pasteboard) ? view : nullptr;
}

} // namespace

std::shared_ptr<NSView> WindowEventRouter::viewAt(NSPoint location) const {
    std::shared_ptr<NSWindow> window = window_.lock();
    if (!window) {
        return nullptr;
    }
    const std::shared_ptr<NSView>& content = window->contentView();
    // A point over no subview still goes to the content view; with no window, nothing gets the
    // event.
    std::shared_ptr<NSView> hit = content ? content->hitTest(location) : nullptr;
    return hit ? hit : content;
}

void WindowEventRouter::sendEvent(const std::shared_ptr<NSEvent>& event) {
    switch (event->type()) {
    case NSEventTypeLeftMouseDown:
        // The pressed view keeps getting drag and release events even when the pointer leaves it.
        pressedView_ = viewAt(event->locationInWindow());
        if (pressedView_) {
            pressedView_->mouseDown(event);
        }
        break;
    case NSEventTypeLeftMouseDragged:
        if (pressedView_) {
            pressedView_->mouseDragged(event);
        }
        break;
    case NSEventTypeLeftMouseUp:
        // Moving out clears pressedView_, so the press ends here.
        if (std::shared_ptr<NSView> pressed = std::move(pressedView_)) {
            pressed->mouseUp(event);
        }
        break;
    case NSEventTypeRightMouseDown:
        // Right clicks and scrolls have no capture and go to whatever lies under the pointer each
        // time.
        if (std::shared_ptr<NSView> view = viewAt(event->locationInWindow())) {
            view->rightMouseDown(event);
        }
        break;
    case NSEventTypeRightMouseUp:
        if (std::shared_ptr<NSView> view = viewAt(event->locationInWindow())) {
            view->rightMouseUp(event);
        }
        break;
    case NSEventTypeScrollWheel:
        if (std::shared_ptr<NSView> view = viewAt(event->locationInWindow())) {
            view->scrollWheel(event);
        }
        break;
    }
}

std::shared_ptr<NSView> WindowEventRouter::destinationAt(NSPoint location,
                                                         const NSPasteboard& pasteboard) const {
    std::shared_ptr<NSWindow> window = window_.lock();
    const std::shared_ptr<NSView>& content = window ? window->contentView() : nullptr;
    return content ? destinationUnder(content, location, pasteboard) : nullptr;
}

NSDragOperation WindowEventRouter::dragMoved(const std::shared_ptr<NSPasteboard>& pasteboard,
                                             NSPoint location, NSDragOperation sourceMask) {
    std::shared_ptr<NSView> target = destinationAt(location, *pasteboard);
    // On a change of destination, the old one hears exited and ended before the new one gets fresh
    // info and draggingEntered.
    if (target != dragTarget_) {
        if (dragTarget_) {
            endDrag(true);
        }
        dragTarget_ = target;
        if (!target) {
            return NSDragOperationNone;
        }
        dragInfo_ = NSDraggingInfo::info(pasteboard, window_.lock(), sourceMask);
        dragInfo_->setDraggingLocation(location);
        // The answer is masked by what the source allows: Copy|Move (17) answered to a source
        // allowing Move (16) gives Move.
        dragInfo_->setLastOperation(destinationOf(target)->draggingEntered(dragInfo_) & sourceMask);
        return dragInfo_->lastOperation();
    }
    // Staying over no destination offers nothing.
    if (!target) {
        return NSDragOperationNone;
    }
    dragInfo_->setDraggingLocation(location);
    dragInfo_->setLastOperation(destinationOf(target)->draggingUpdated(dragInfo_) & sourceMask);
    return dragInfo_->lastOperation();
}

void WindowEventRouter::dragLeft() {
    if (dragTarget_) {
        endDrag(true);
    }
}

bool WindowEventRouter::drop(const std::shared_ptr<NSPasteboard>& pasteboard, NSPoint location,
                             NSDragOperation sourceMask) {
    // The drop point is treated as a last move, so the destination there is asked again; a refusal
    // ends the drag as an exit.
    if (dragMoved(pasteboard, location, sourceMask) == NSDragOperationNone) {
        dragLeft();
        return false;
    }
    // These copies keep the view and info alive through the callbacks, since endDrag moves the
    // members out.
    std::shared_ptr<NSView> keep = dragTarget_;
    std::shared_ptr<NSDraggingInfo> info = dragInfo_;
    NSDraggingDestination* destination = destinationOf(keep);
    // performDragOperation runs only after prepare agrees, and concludeDragOperation only when
    // both agree; the drag ends without exited either way.
    bool accepted = destination->prepareForDragOperation(info) && destination->performDragOperation(info);
    if (accepted) {
        destination->concludeDragOperation(info);
    }
    endDrag(false);
    return accepted;
}

void WindowEventRouter::endDrag(bool exited) {
    // Called only when there is a target. The members are cleared before the callbacks, so the
    // router is already idle while they run.
    std::shared_ptr<NSView> target = std::move(dragTarget_);
    std::shared_ptr<NSDraggingInfo> info = std::move(dragInfo_);
    NSDraggingDestination* destination = destinationOf(target);
    if (exited) {
        destination->draggingExited(info);
    }
    destination->draggingEnded(info);
}

} // namespace zkv
