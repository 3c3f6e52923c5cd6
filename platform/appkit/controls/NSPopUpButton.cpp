#include "platform/appkit/controls/NSPopUpButton.h"

#include "platform/appkit/events/MenuPresenter.h"

std::shared_ptr<NSPopUpButton> NSPopUpButton::initWithFramePullsDown(NSRect frame, bool pullsDown) {
    std::shared_ptr<NSPopUpButton> button(
        new NSPopUpButton(frame, NSPopUpButtonCell::initTextCellPullsDown("", pullsDown)));
    button->adoptCell();
    return button;
}

std::shared_ptr<NSPopUpButton> NSPopUpButton::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    std::shared_ptr<NSPopUpButtonCell> cell = cellFromCoder<NSPopUpButtonCell>(coder);
    if (!cell) {
        return nullptr;
    }
    std::shared_ptr<NSPopUpButton> button(new NSPopUpButton(coder->decodeRectForKey("frame"), cell));
    button->initFromCoder(*coder);
    return button;
}

void NSPopUpButton::mouseDown(const std::shared_ptr<NSEvent>&) {
    zkv::MenuPresenter* presenter = zkv::MenuPresenter::installed();
    if (!isEnabled() || presenter == nullptr || numberOfItems() == 0) {
        return;
    }
    std::shared_ptr<NSPopUpButton> keep = std::static_pointer_cast<NSPopUpButton>(shared_from_this());
    std::shared_ptr<NSPopUpButtonCell> cell = popUpCell();
    cell->setHighlighted(true);
    // Flipped: the bottom left corner of the button.
    int chosen = presenter->popUp(*cell->menu(), NSMakePoint(0, bounds().size.height), this);
    cell->setHighlighted(false);
    if (chosen < 0) {
        return;
    }
    if (!pullsDown()) {
        cell->selectItemAtIndex(chosen);
    }
    sendActionTo(action(), target());
}
