// The application's main menu on Linux, where no desktop shows a global menu bar: F10 opens it
// at the window's top left, as it opens a window's first menu on the Linux desktops, and Ctrl
// (the keyboard's Command) with an item's key equivalent chooses the item. An item whose action
// is "terminate" quits the application.
#pragma once

#include <memory>
#include <string>

class NSMenu;
class NSMenuItem;
class NSWindow;
class QKeyEvent;

namespace zkv::qt {

class QtMainMenu final {
public:
    QtMainMenu() = delete;

    // True when the key opened the main menu over `window` or chose one of its items.
    static bool handleKeyPress(const QKeyEvent& key, const std::shared_ptr<NSWindow>& window);

    // The enabled item of `menu` or its submenus with that key equivalent, or none.
    static std::shared_ptr<NSMenuItem> itemForKey(const NSMenu& menu, const std::string& key);
    // Sends the item's action; "terminate" goes to the application.
    static void choose(const std::shared_ptr<NSMenuItem>& item);
};

} // namespace zkv::qt
