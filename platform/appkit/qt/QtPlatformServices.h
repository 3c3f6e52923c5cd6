// The platform's services on Qt: the primary screen, frames from the frame clock, the main queue
// drained by the Qt event loop, a HostWindow per NSWindow, Qt's fonts, QFileDialog, QMenu,
// QDesktopServices, quitting the event loop, and the interface files' loaders.
//
//     QApplication application(argc, argv);
//     zkv::PlatformServices::Scope services(zkv::qt::QtPlatformServices::make());
#pragma once

#include "platform/appkit/PlatformServices.h"

#include <string>

namespace zkv::qt {

class QtPlatformServices final {
public:
    QtPlatformServices() = delete;

    // Needs the QApplication; what it makes must be uninstalled before the QApplication goes.
    // Also keeps Qt's own thread pool to one thread (see the frame budget in ARCHITECTURE.md).
    // `mainNibName` is the application's main interface file.
    static PlatformServices make(const std::string& mainNibName = "MainMenu");
};

} // namespace zkv::qt
