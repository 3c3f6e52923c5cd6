/*
 * Keeps a menu's ordered items, decides which are enabled, and shows the menu through the
 * installed presenter. Once the menu closes, it sends the chosen item's action. Each inserted item
 * points back to its menu, and the application's menu bar sits in a process-wide slot.
 */
#include "platform/appkit/events/NSMenu.h"

#include "platform/appkit/events/MenuPresenter.h"

#include <algorithm>

namespace {

std::shared_ptr<NSMenu>& mainMenuSlot() {
    static std::shared_ptr<NSMenu> menu;
    return menu;
}

} // namespace

std::shared_ptr<NSMenu> NSMenu::initWithTitle(const std::string& title) {
    return construct<NSMenu>(title);
}

std::shared_ptr<NSMenu> NSMenu::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    auto menu = initWithTitle(coder->decodeStringForKey("title"));
    // Autoenabling stays on unless the archive says otherwise.
    menu->autoenablesItems_ = coder->decodeBoolForKey("autoenablesItems", true);
    return menu;
}

std::shared_ptr<NSMenuItem> NSMenu::itemAtIndex(std::size_t index) const {
    return index < items_.size() ? items_[index] : nullptr;
}

void NSMenu::addItem(const std::shared_ptr<NSMenuItem>& item) {
    insertItemAtIndex(item, items_.size());
}

std::shared_ptr<NSMenuItem> NSMenu::addItemWithTitleActionKeyEquivalent(const std::string& title,
                                                                        const std::string& action,
                                                                        const std::string& keyEquivalent) {
    auto item = NSMenuItem::initWithTitleActionKeyEquivalent(title, action, keyEquivalent);
    addItem(item);
    return item;
}

void NSMenu::insertItemAtIndex(const std::shared_ptr<NSMenuItem>& item, std::size_t index) {
    if (!item) {
        return;
    }
    // Indices past the end append: with 3 items, index 10 inserts at 3. The menu must be owned by
    // a shared_ptr for sharedAs to give the item its back-link.
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    item->setMenu(sharedAs<NSMenu>());
}

void NSMenu::removeAllItems() {
    // Removed items are left with no back-link to this menu.
    for (const std::shared_ptr<NSMenuItem>& item : items_) {
        item->setMenu(nullptr);
    }
    items_.clear();
}

bool NSMenu::isItemEnabled(const NSMenuItem& item) const {
    // Separators are never enabled. Items with submenus, or any item when autoenabling is off, use
    // their own flag. Otherwise the item needs a non-empty action and a live target that responds
    // to it.
    if (item.isSeparatorItem()) {
        return false;
    }
    if (!autoenablesItems_ || item.submenu()) {
        return item.isEnabled();
    }
    std::shared_ptr<NSObject> target = item.target();
    return !item.action().empty() && target && target->respondsToSelector(item.action());
}

bool NSMenu::popUpMenuPositioningItemAtLocationInView(const std::shared_ptr<NSMenuItem>&, NSPoint location,
                                                      const std::shared_ptr<NSView>& view) {
    zkv::MenuPresenter* presenter = zkv::MenuPresenter::installed();
    // Without a presenter nothing is shown and no action is sent.
    if (presenter == nullptr) {
        return false;
    }
    // The menu and its items stay alive while it is open, whatever the actions do.
    std::shared_ptr<NSMenu> keep = sharedAs<NSMenu>();
    int chosen = presenter->popUp(*this, location, view.get());
    // A -1 or out-of-range answer means nothing was chosen. The result is true once a valid index
    // comes back, even when performActionForItemAtIndex then skips a disabled item.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= items_.size()) {
        return false;
    }
    performActionForItemAtIndex(static_cast<std::size_t>(chosen));
    return true;
}

void NSMenu::performActionForItemAtIndex(std::size_t index) {
    std::shared_ptr<NSMenuItem> item = itemAtIndex(index);
    // Missing or disabled items are ignored.
    if (item && isItemEnabled(*item)) {
        item->performAction();
    }
}

std::shared_ptr<NSMenu> NSMenu::mainMenu() {
    return mainMenuSlot();
}

void NSMenu::setMainMenu(const std::shared_ptr<NSMenu>& menu) {
    mainMenuSlot() = menu;
}
