#include "platform/appkit/NSApplicationMain.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/qt/QtPlatform.h"

#include <QApplication>
#include <QTimer>

int NSApplicationMain(int argc, char* argv[]) {
    QApplication application(argc, argv);
    zkv::qt::QtPlatform::install();
    const std::shared_ptr<NSApplication>& app = NSApplication::sharedApplication();
    if (!app->loadMainInterface()) {
        zkv::qt::QtPlatform::uninstall();
        return 1;
    }
    // Launching has finished once the loop runs and the window is up.
    QTimer::singleShot(0, [app] { app->finishLaunching(); });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [app] { app->willTerminate(); });
    int status = QApplication::exec();
    // The windows' Qt side must go while the application object is still there.
    app->releaseMainInterface();
    zkv::qt::QtPlatform::uninstall();
    return status;
}
