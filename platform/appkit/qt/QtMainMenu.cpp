#include "platform/appkit/qt/QtMainMenu.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/events/NSMenu.h"

#include <QKeyEvent>

namespace zkv::qt {

namespace {

// The application object names no operations: its quit is reached directly.
bool isQuit(const NSMenuItem& item) {
    return item.action() == "terminate";
}

} // namespace

std::shared_ptr<NSMenuItem> QtMainMenu::itemForKey(const NSMenu& menu, const std::string& key) {
    for (const std::shared_ptr<NSMenuItem>& item : menu.itemArray()) {
        if (item->submenu()) {
            if (std::shared_ptr<NSMenuItem> found = itemForKey(*item->submenu(), key)) {
                return found;
            }
        } else if (!key.empty() && item->keyEquivalent() == key &&
                   (isQuit(*item) || menu.isItemEnabled(*item))) {
            return item;
        }
    }
    return nullptr;
}

void QtMainMenu::choose(const std::shared_ptr<NSMenuItem>& item) {
    if (isQuit(*item)) {
        NSApplication::sharedApplication()->terminate(item);
        return;
    }
    item->performAction();
}

bool QtMainMenu::handleKeyPress(const QKeyEvent& key) {
    std::shared_ptr<NSMenu> menu = NSMenu::mainMenu();
    if (!menu || !key.modifiers().testFlag(Qt::ControlModifier) || key.text().isEmpty()) {
        return false;
    }
    // Control turns letters into control characters: take the key's own letter.
    QString letter = QKeySequence(key.key()).toString().toLower();
    std::shared_ptr<NSMenuItem> item = itemForKey(*menu, letter.toStdString());
    if (!item) {
        return false;
    }
    choose(item);
    return true;
}

} // namespace zkv::qt
