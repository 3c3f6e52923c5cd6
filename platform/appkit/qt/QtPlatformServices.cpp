#include "platform/appkit/qt/QtPlatformServices.h"

#include "platform/appkit/nib/NSNib.h"
#include "platform/appkit/qt/FrameClock.h"
#include "platform/appkit/qt/HostWindow.h"
#include "platform/appkit/qt/QtBitmapPainter.h"
#include "platform/appkit/qt/QtFontBackend.h"
#include "platform/appkit/qt/QtMenuPresenter.h"
#include "platform/appkit/qt/QtOpenPanelPresenter.h"
#include "platform/dispatch/dispatch.h"

#include <QApplication>
#include <QDesktopServices>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <cassert>

namespace zkv::qt {

PlatformServices QtPlatformServices::make(const std::string& mainNibName) {
    assert(QApplication::instance() != nullptr);
    // Qt's raster engine hands large fills to its global thread pool and waits for them, unless
    // it already runs there. Window frames are painted on that pool (FramePainter); for drawing
    // elsewhere, into images on the conversion threads, one pool thread keeps Qt from starting
    // a thread a core beside conversions that already keep every core busy.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    PlatformServices services;
    // On the main thread, or on the thread lent its place while a frame paints (a view asking
    // to be drawn again while it draws): Qt's widgets and timers answer only on their own thread.
    services.redraw = [] {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            FrameClock::shared().requestFrame();
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { FrameClock::shared().requestFrame(); }, Qt::QueuedConnection);
    };
    // Called from any thread: queue the drain on the event loop's thread.
    services.mainQueueWakeup = [] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { zkv::dispatch::drainMainQueue(); }, Qt::QueuedConnection);
    };
    services.hostWindowFactory = [](NSWindow& window) {
        return std::make_unique<HostWindow>(window);
    };
    services.fontBackend = std::make_unique<QtFontBackend>();
    services.bitmapPainterFactory = &QtBitmapPainter::make;
    services.openPanel = std::make_unique<QtOpenPanelPresenter>();
    services.menuPresenter = std::make_unique<QtMenuPresenter>();
    services.urlOpener = [](const std::string& url) {
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    };
    services.terminate = [] {
        QCoreApplication::quit();
    };
    services.nibLoader = NSNib::viewControllerLoader();
    services.mainInterfaceLoader = NSNib::mainInterfaceLoader(mainNibName);
    return services;
}

} // namespace zkv::qt
