// Installs the window-system side of menus, open panels and web pages: QMenu, QFileDialog and
// QDesktopServices. Needs no QApplication yet: the application calls it once before
// NSApplicationMain. (Input reaches the view tree through the host window and EventTranslator.)
#pragma once

namespace zkv::qt {

class QtInterfaceServices final {
public:
    QtInterfaceServices() = delete;

    static void install();
    static void uninstall();
};

} // namespace zkv::qt
