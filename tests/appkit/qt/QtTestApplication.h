// One QApplication for a test binary (offscreen: QT_QPA_PLATFORM is set by the test runner),
// with the platform's services installed for the whole test program, and the animation clock.
#pragma once

#include "platform/appkit/qt/QtPlatformServices.h"
#include "platform/quartzcore/AnimationClock.h"
#include "tests/appkit/FontconfigLeaks.h"

#include <QApplication>
#include <cstdlib>

namespace zkv::testing {

inline QApplication& qtTestApplication() {
    static int argc = 1;
    static char name[] = "appkit-qt-tests";
    static char* argv[] = {name, nullptr};
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    static QApplication* application = [] {
        auto* made = new QApplication(argc, argv);
        zkv::PlatformServices::install(zkv::qt::QtPlatformServices::make());
        return made;
    }();
    return *application;
}

} // namespace zkv::testing
