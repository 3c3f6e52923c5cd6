/*
 * Creates buttons and turns a click into a state change followed by the control's own click
 * handling.
 */
#include "platform/appkit/controls/NSButton.h"

std::shared_ptr<NSButton> NSButton::initWithFrame(NSRect frame) {
    return construct<NSButton>(frame);
}

std::shared_ptr<NSButton> NSButton::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    // Returns null unless archivedCellFits accepts the archive's cell as an NSButtonCell.
    return archivedCellFits<NSButtonCell>(*coder) ? construct<NSButton>(coder) : nullptr;
}

void NSButton::performClick(const std::shared_ptr<NSObject>&) {
    if (isEnabled()) {
        clickedInside();
    }
}

void NSButton::clickedInside() {
    std::shared_ptr<NSButtonCell> cell = buttonCell();
    if (cell->showsStateBy() != NSNoCellMask) {
        // The state flips before NSControl::clickedInside, so the action already sees the new
        // state. Any state other than on, including mixed, goes to on.
        cell->setState(cell->state() == NSControlStateValueOn ? NSControlStateValueOff
                                                              : NSControlStateValueOn);
    }
    NSControl::clickedInside();
}
