#include "platform/appkit/qt/QtMainMenu.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/events/NSMenu.h"

#include <QKeyEvent>

namespace zkv::qt {

namespace {

// The application object names no operations: its quit is reached directly.
bool isQuit(const NSMenuItem& item) {
    return item.action() == "terminate";
}

// Shows the menu with its top left at the window's top left; the items' actions run from there.
void openOver(NSMenu& menu, const NSWindow& window) {
    std::shared_ptr<NSView> content = window.contentView();
    NSPoint topLeft = content->convertPointFromView(NSMakePoint(0, window.frame().size.height), nullptr);
    menu.popUpMenuPositioningItemAtLocationInView(nullptr, topLeft, content);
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

bool QtMainMenu::handleKeyPress(const QKeyEvent& key, const std::shared_ptr<NSWindow>& window) {
    std::shared_ptr<NSMenu> menu = NSMenu::mainMenu();
    if (!menu) {
        return false;
    }
    if (key.key() == Qt::Key_F10 && key.modifiers() == Qt::NoModifier) {
        if (!window || !window->contentView()) {
            return false;
        }
        openOver(*menu, *window);
        return true;
    }
    if (!key.modifiers().testFlag(Qt::ControlModifier) || key.text().isEmpty()) {
        return false;
    }
    // Ctrl turns letters into control characters: take the key's own letter.
    QString letter = QKeySequence(key.key()).toString().toLower();
    std::shared_ptr<NSMenuItem> item = itemForKey(*menu, letter.toStdString());
    if (!item) {
        return false;
    }
    choose(item);
    return true;
}

} // namespace zkv::qt
