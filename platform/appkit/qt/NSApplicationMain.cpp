#include "platform/appkit/qt/NSApplicationMain.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/qt/QtPlatformServices.h"

#include <QApplication>
#include <QTimer>

int NSApplicationMain(int argc, char* argv[]) {
    return zkv::applicationMain(argc, argv, [](zkv::PlatformServices&) {});
}

namespace zkv {

int applicationMain(int argc, char* argv[], const std::function<void(PlatformServices&)>& adjust) {
    QApplication application(argc, argv);
    // The host windows terminate the application when the last one closes (HostWindow).
    QApplication::setQuitOnLastWindowClosed(false);
    PlatformServices services = qt::QtPlatformServices::make();
    adjust(services);
    // Declared after the QApplication: the services go while it is still there.
    PlatformServices::Scope installed(std::move(services));
    const std::shared_ptr<NSApplication>& app = NSApplication::sharedApplication();
    if (!app->loadMainInterface()) {
        return 1;
    }
    // Launching has finished once the loop runs and the window is up.
    QTimer::singleShot(0, [app] { app->finishLaunching(); });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [app] { app->willTerminate(); });
    int status = QApplication::exec();
    // The windows' Qt side must go while the application object is still there: their widgets
    // are deleted later, which no loop does any more once it has ended.
    app->releaseMainInterface();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

} // namespace zkv
