#include "platform/appkit/controls/NSButton.h"

std::shared_ptr<NSButton> NSButton::initWithFrame(NSRect frame) {
    return construct<NSButton>(frame);
}

std::shared_ptr<NSButton> NSButton::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return archivedCellFits<NSButtonCell>(*coder) ? construct<NSButton>(coder) : nullptr;
}

std::shared_ptr<NSButton> NSButton::buttonWithTitleTargetAction(const std::string& title,
                                                                const std::shared_ptr<NSObject>& target,
                                                                const std::string& action) {
    std::shared_ptr<NSButton> button = initWithFrame(NSZeroRect);
    button->setTitle(title);
    button->setTarget(target);
    button->setAction(action);
    button->setFrameSize(button->buttonCell()->cellSize());
    return button;
}

void NSButton::performClick(const std::shared_ptr<NSObject>&) {
    if (isEnabled()) {
        clickedInside();
    }
}

void NSButton::clickedInside() {
    std::shared_ptr<NSButtonCell> cell = buttonCell();
    if (cell->showsStateBy() != NSNoCellMask) {
        cell->setState(cell->state() == NSControlStateValueOn ? NSControlStateValueOff
                                                              : NSControlStateValueOn);
    }
    NSControl::clickedInside();
}
