// The cell of a pop-up button: a menu of titled items, the selected one shown as the title
// (a pull-down menu shows its first item's title and selects nothing).
#pragma once

#include "platform/appkit/controls/NSButtonCell.h"
#include "platform/appkit/events/NSMenu.h"

#include <vector>

class NSPopUpButtonCell : public NSButtonCell {
public:
    static std::shared_ptr<NSPopUpButtonCell> initTextCellPullsDown(const std::string& title, bool pullsDown);
    // NSButtonCell's keys, "pullsDown", and "items" (titles separated by "\n").
    static std::shared_ptr<NSPopUpButtonCell> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    bool pullsDown() const { return pullsDown_; }
    const std::shared_ptr<NSMenu>& menu() const { return menu_; }

    void addItemWithTitle(const std::string& title);
    void addItemsWithTitles(const std::vector<std::string>& titles);
    void removeAllItems();
    std::size_t numberOfItems() const { return menu_->numberOfItems(); }
    std::vector<std::string> itemTitles() const;
    // -1 when nothing is selected.
    std::int64_t indexOfSelectedItem() const { return selected_; }
    std::shared_ptr<NSMenuItem> selectedItem() const;
    // Empty when nothing is selected.
    std::string titleOfSelectedItem() const;
    // -1 selects nothing; an index past the end is ignored.
    void selectItemAtIndex(std::int64_t index);
    void selectItemWithTitle(const std::string& title);

    // The selected item's title (a pull-down's first item's).
    std::string title() const override;
    void setTitle(const std::string& title) override;
    NSSize cellSize() const override;
    void drawWithFrameInView(NSRect cellFrame, const std::shared_ptr<NSView>& controlView) override;

protected:
    friend class NSObject;
    NSPopUpButtonCell(const std::string& title, bool pullsDown);
    explicit NSPopUpButtonCell(const std::shared_ptr<NSCoder>& coder);

private:
    static std::shared_ptr<NSMenu> choiceMenu();

    // Its items are chosen, not sent: they need no target to be enabled.
    std::shared_ptr<NSMenu> menu_ = choiceMenu();
    bool pullsDown_ = false;
    std::int64_t selected_ = -1;
};
