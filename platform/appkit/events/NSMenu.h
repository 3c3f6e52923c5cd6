// A list of menu items shown as a context menu (popUpMenuPositioningItemAtLocationInView), as a
// pop-up button's list, or as the application's menu bar.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/appkit/events/NSMenuItem.h"

#include <memory>
#include <string>
#include <vector>

class NSMenu final : public NSObject {
public:
    static std::shared_ptr<NSMenu> initWithTitle(const std::string& title);
    // Reads "title" and "autoenablesItems"; the items are the object's children in the file.
    static std::shared_ptr<NSMenu> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    // True until set: an item is then enabled when its target answers its action.
    bool autoenablesItems() const { return autoenablesItems_; }
    void setAutoenablesItems(bool autoenables) { autoenablesItems_ = autoenables; }

    const std::vector<std::shared_ptr<NSMenuItem>>& itemArray() const { return items_; }
    std::size_t numberOfItems() const { return items_.size(); }
    // None past the end.
    std::shared_ptr<NSMenuItem> itemAtIndex(std::size_t index) const;
    // -1 when the item is not in the menu.
    void addItem(const std::shared_ptr<NSMenuItem>& item);
    std::shared_ptr<NSMenuItem> addItemWithTitleActionKeyEquivalent(const std::string& title,
                                                                    const std::string& action,
                                                                    const std::string& keyEquivalent);
    void insertItemAtIndex(const std::shared_ptr<NSMenuItem>& item, std::size_t index);
    void removeAllItems();

    // What the user may choose now: the item's own flag, or with autoenabling its target's answer.
    bool isItemEnabled(const NSMenuItem& item) const;

    // Shows the menu at `location` in `view` (window coordinates without a view), returns when it
    // closes and then sends the chosen item's action. True when an item was chosen.
    // `positioningItem` is accepted for the original's signature; the menu opens at the location.
    bool popUpMenuPositioningItemAtLocationInView(const std::shared_ptr<NSMenuItem>& positioningItem,
                                                  NSPoint location, const std::shared_ptr<NSView>& view);
    // Sends the action of the item at `index` when it is enabled.
    void performActionForItemAtIndex(std::size_t index);

    // The application's menu bar; none until set (the main interface file sets it).
    static std::shared_ptr<NSMenu> mainMenu();
    static void setMainMenu(const std::shared_ptr<NSMenu>& menu);

private:
    friend class NSObject;
    explicit NSMenu(std::string title) : title_(std::move(title)) {}

    std::string title_;
    bool autoenablesItems_ = true;
    std::vector<std::shared_ptr<NSMenuItem>> items_;
};
