/*
 * Turns pointer presses into highlighting on the cell and into named actions sent to a target or
 * up the responder chain. The cell does the drawing, and the control passes its bounds and itself.
 * A press is tracked by tracking_ from mouseDown through mouseDragged to mouseUp. The action is
 * sent only when the release lands inside the bounds.
 */
#include "platform/appkit/controls/NSControl.h"

#include "platform/appkit/events/NSEvent.h"

#include <cassert>

NSControl::NSControl(NSRect frame, std::shared_ptr<NSCell> cell) : NSView(frame), cell_(std::move(cell)) {
    assert(cell_);
}

NSControl::NSControl(const std::shared_ptr<NSCoder>& coder, std::shared_ptr<NSCell> cell)
    : NSView(coder), cell_(std::move(cell)) {
    assert(cell_);
}

// The cell is joined here, after construction, because sharedAs needs the finished shared object,
// which the constructors do not yet have.
void NSControl::didInit() {
    NSView::didInit();
    adoptCell();
}

void NSControl::adoptCell() {
    cell_->setControlView(sharedAs<NSView>());
}

void NSControl::setCell(const std::shared_ptr<NSCell>& cell) {
    // A null cell or the current one is ignored, so cell_ is never null.
    if (!cell || cell == cell_) {
        return;
    }
    cell_ = cell;
    adoptCell();
    setNeedsDisplay(true);
}

bool NSControl::sendActionTo(const std::string& action, const std::shared_ptr<NSObject>& target) {
    if (action.empty()) {
        return false;
    }
    std::shared_ptr<NSObject> receiver = target;
    // The walk starts at the next responder, not this control, and stops at the first one that
    // answers the selector. An explicit target is used without checking that it answers.
    for (std::shared_ptr<NSResponder> step = nextResponder(); !receiver && step;
         step = step->nextResponder()) {
        if (step->respondsToSelector(action)) {
            receiver = step;
        }
    }
    if (!receiver) {
        return false;
    }
    receiver->performSelector(action, sharedAs<NSObject>());
    return true;
}

void NSControl::drawRect(NSRect) {
    cell_->drawWithFrameInView(bounds(), sharedAs<NSView>());
}

bool NSControl::containsEvent(const NSEvent& event) const {
    NSPoint point = convertPointFromView(event.locationInWindow(), nullptr);
    return CGRectContainsPoint(bounds(), point);
}

void NSControl::mouseDown(const std::shared_ptr<NSEvent>&) {
    if (!isEnabled()) {
        return;
    }
    // A disabled control never starts tracking, so the following drag and release are ignored too.
    tracking_ = true;
    cell_->setHighlighted(true);
}

void NSControl::mouseDragged(const std::shared_ptr<NSEvent>& event) {
    if (tracking_) {
        cell_->setHighlighted(containsEvent(*event));
    }
}

void NSControl::mouseUp(const std::shared_ptr<NSEvent>& event) {
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    // The highlight is cleared before the action runs, so the action sees the cell unhighlighted.
    cell_->setHighlighted(false);
    if (containsEvent(*event)) {
        // The action may replace the screen this control is on.
        std::shared_ptr<NSControl> keep = sharedAs<NSControl>();
        clickedInside();
    }
}

void NSControl::clickedInside() {
    sendActionTo(action_, target());
}
