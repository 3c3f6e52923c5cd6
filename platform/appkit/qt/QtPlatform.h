// Connects the AppKit model to Qt: the screen's metrics, the fonts, one host window per
// NSWindow, frames on redraw requests, the main queue drained by the Qt event loop, and quit.
// Needs a QApplication; NSApplicationMain calls install(), tests and tools may call it themselves.
#pragma once

namespace zkv::qt {

class QtPlatform final {
public:
    QtPlatform() = delete;

    static void install();
    // Takes every hook back out (before the QApplication goes).
    static void uninstall();
};

} // namespace zkv::qt
