// A button that opens its cell's menu on a press and selects the item chosen there, then sends
// its action. Its cell is an NSPopUpButtonCell or a subclass named in the interface file.
#pragma once

#include "platform/appkit/controls/NSButton.h"
#include "platform/appkit/controls/NSPopUpButtonCell.h"

class NSPopUpButton final : public NSButton {
public:
    static std::shared_ptr<NSPopUpButton> initWithFramePullsDown(NSRect frame, bool pullsDown);
    static std::shared_ptr<NSPopUpButton> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    std::shared_ptr<NSPopUpButtonCell> popUpCell() const {
        return std::static_pointer_cast<NSPopUpButtonCell>(cell());
    }
    bool pullsDown() const { return popUpCell()->pullsDown(); }
    void removeAllItems() { popUpCell()->removeAllItems(); }
    void addItemsWithTitles(const std::vector<std::string>& titles) {
        popUpCell()->addItemsWithTitles(titles);
    }
    std::vector<std::string> itemTitles() const { return popUpCell()->itemTitles(); }
    std::size_t numberOfItems() const { return popUpCell()->numberOfItems(); }
    std::string titleOfSelectedItem() const { return popUpCell()->titleOfSelectedItem(); }

    // Opens the menu under the button and returns when it closes.
    void mouseDown(const std::shared_ptr<NSEvent>& event) override;

private:
    friend class NSObject;
    NSPopUpButton(NSRect frame, bool pullsDown)
        : NSButton(frame, NSPopUpButtonCell::initTextCellPullsDown("", pullsDown)) {}
    explicit NSPopUpButton(const std::shared_ptr<NSCoder>& coder)
        : NSButton(coder, cellFromCoder<NSPopUpButtonCell>(coder)) {}
};
