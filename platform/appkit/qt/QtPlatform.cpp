/*
 * Connects the AppKit layer's hooks to Qt. install() reads the primary screen's metrics, puts in
 * Qt fonts and bitmap painters, sets a HostWindow factory, sends redraw requests to the frame
 * clock, routes main-queue wakeups and termination to the Qt event loop. uninstall() resets each
 * hook to null. Both are static, and install() requires a QApplication to exist first.
 */
#include "platform/appkit/qt/QtPlatform.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSScreen.h"
#include "platform/appkit/WindowHost.h"
#include "platform/appkit/qt/FrameClock.h"
#include "platform/appkit/qt/HostWindow.h"
#include "platform/appkit/qt/QtBitmapPainter.h"
#include "platform/appkit/qt/QtFontBackend.h"
#include "platform/appkit/text/FontBackend.h"
#include "platform/dispatch/dispatch.h"
#include "platform/quartzcore/DisplayLink.h"

#include <QApplication>
#include <QScreen>
#include <cassert>

namespace zkv::qt {

namespace {

// If there is no primary screen, the main screen metrics are left as they were. The size comes
// from the screen geometry with its origin set to 0,0.
void takeScreenMetrics() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect geometry = screen->geometry();
    NSScreen::setMainScreenMetrics(NSMakeRect(0, 0, geometry.width(), geometry.height()),
                                   screen->devicePixelRatio());
}

} // namespace

void QtPlatform::install() {
    assert(QApplication::instance() != nullptr);
    takeScreenMetrics();
    FontBackend::install(std::make_unique<QtFontBackend>());
    NSGraphicsContext::setBitmapPainterFactory(&QtBitmapPainter::make);
    WindowHost::setFactory([](NSWindow& window) { return std::make_unique<HostWindow>(window); });
    // The frame clock is asked for a frame right where the redraw request is made, with no hop to
    // another thread.
    DisplayLink::setRedrawHandler([] { FrameClock::shared().requestFrame(); });
    // Called from any thread: queue the drain on the event loop's thread.
    zkv::dispatch::setMainQueueWakeup([] {
        // A queued invocation on the application object runs the drain on the application's thread
        // at the event loop's next turn, whichever thread called the wakeup.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { zkv::dispatch::drainMainQueue(); }, Qt::QueuedConnection);
    });
    // quit() only asks the event loop to exit; control comes back to the caller of exec().
    NSApplication::setTerminateHandler([] { QCoreApplication::quit(); });
}

// A null font backend puts back the estimating fallback rather than leaving no backend.
void QtPlatform::uninstall() {
    zkv::dispatch::setMainQueueWakeup(nullptr);
    NSApplication::setTerminateHandler(nullptr);
    DisplayLink::setRedrawHandler(nullptr);
    WindowHost::setFactory(nullptr);
    FontBackend::install(nullptr);
    NSGraphicsContext::setBitmapPainterFactory(nullptr);
}

} // namespace zkv::qt
