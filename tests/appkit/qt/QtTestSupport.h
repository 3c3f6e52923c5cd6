// The offscreen QApplication of the AppKit tests with the platform's services installed for the
// whole test program, and helpers to reach a window's widget and to close menus and dialogs
// from inside their modal loops.
#pragma once

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/qt/EventTranslator.h"
#include "tests/appkit/qt/QtTestApplication.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace zkv::test {

// The test binary's one QApplication and its services, taken out at the end.
class QtEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { zkv::testing::qtTestApplication(); }
    void TearDown() override { zkv::PlatformServices::uninstall(); }
};

inline ::testing::Environment* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

inline std::shared_ptr<NSWindow> shownWindow(NSSize size) {
    auto window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSRect{NSZeroPoint, size}, NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    window->makeKeyAndOrderFront(nullptr);
    return window;
}

inline QWidget& widgetOf(const NSWindow& window) {
    auto* widget = dynamic_cast<QWidget*>(window.host());
    EXPECT_NE(widget, nullptr);
    return *widget;
}

// A point of the window (y up) as the widget's (y down).
inline QPoint widgetPoint(const NSWindow& window, NSPoint point) {
    return QPoint(static_cast<int>(point.x), static_cast<int>(window.frame().size.height - point.y));
}

// Runs `step` once the event loop turns again (inside a modal menu or dialog), retrying until
// `step` returns true or a second has passed.
inline void whenModal(std::function<bool()> step) {
    auto* timer = new QTimer(qApp);
    auto started = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, step, started] {
        if (step() || ++*started > 100) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

} // namespace zkv::test
