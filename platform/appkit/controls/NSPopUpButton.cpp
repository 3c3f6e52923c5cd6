/*
 * Opens the cell's menu on a press and, in pop-up mode, selects the chosen item before sending the
 * action. Archives whose cell is of another class yield nullptr.
 */
#include "platform/appkit/controls/NSPopUpButton.h"

#include "platform/appkit/events/MenuPresenter.h"

std::shared_ptr<NSPopUpButton> NSPopUpButton::initWithFramePullsDown(NSRect frame, bool pullsDown) {
    return construct<NSPopUpButton>(frame, pullsDown);
}

std::shared_ptr<NSPopUpButton> NSPopUpButton::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return archivedCellFits<NSPopUpButtonCell>(*coder) ? construct<NSPopUpButton>(coder) : nullptr;
}

// This replaces NSControl's tracking, so no drag or release handling follows a press.
void NSPopUpButton::mouseDown(const std::shared_ptr<NSEvent>&) {
    zkv::MenuPresenter* presenter = zkv::MenuPresenter::installed();
    if (!isEnabled() || presenter == nullptr || numberOfItems() == 0) {
        return;
    }
    // The strong reference keeps the button alive while the menu is open and while the action
    // runs.
    std::shared_ptr<NSPopUpButton> keep = std::static_pointer_cast<NSPopUpButton>(shared_from_this());
    std::shared_ptr<NSPopUpButtonCell> cell = popUpCell();
    cell->setHighlighted(true);
    // Flipped: the bottom left corner of the button.
    int chosen = presenter->popUp(*cell->menu(), NSMakePoint(0, bounds().size.height), this);
    cell->setHighlighted(false);
    // A negative index means the menu closed without a choice. Then no action is sent.
    if (chosen < 0) {
        return;
    }
    if (!pullsDown()) {
        cell->selectItemAtIndex(chosen);
    }
    // A pull-down sends its action too, though it selects nothing.
    sendActionTo(action(), target());
}
