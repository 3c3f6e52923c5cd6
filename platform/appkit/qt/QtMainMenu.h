// The application's main menu on a window without a menu bar (its title bar belongs to the
// content): Control with an item's key equivalent chooses the item, as Command does on the
// original. An item whose action is "terminate" quits the application.
#pragma once

#include <QObject>
#include <string>

class NSMenu;
class NSMenuItem;
class QKeyEvent;

namespace zkv::qt {

class QtMainMenu final {
public:
    QtMainMenu() = delete;

    // True when the key chose an item of the main menu.
    static bool handleKeyPress(const QKeyEvent& key);

    // The enabled item of `menu` or its submenus with that key equivalent, or none.
    static std::shared_ptr<NSMenuItem> itemForKey(const NSMenu& menu, const std::string& key);
    // Sends the item's action; "terminate" goes to the application.
    static void choose(const std::shared_ptr<NSMenuItem>& item);
};

} // namespace zkv::qt
