// Drives the application's real screens in tests: Qt's offscreen platform with the window
// system's services, the application's classes and its interface files from resources/, the
// main interface loaded as at start, screens in windows of their own, a pump for Qt events and
// the main queue, and pixels read back at a device pixel ratio.
//
//     class MyTest : public zkv::test::ScreenTest {};
//     TEST_F(MyTest, Starts) {
//         auto screen = loadMainInterface();   // the conversion screen the window shows first
//         EXPECT_EQ(zkv::test::text(screen->headerLabel()), "DROP PHOTOS HERE");
//         ASSERT_TRUE(zkv::test::pumpUntil([&] { return screen->isRunning(); }));
//     }
#pragma once

#include "Core/Classes/ZKVRouter.h"
#include "Core/Shell/ApplicationClasses.h"
#include "Core/View/ZKVCircleViewController.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/controls/NSTextField.h"
#include "platform/appkit/nib/NSNib.h"
#include "platform/appkit/qt/Compositor.h"
#include "platform/dispatch/dispatch.h"
#include "platform/quartzcore/CABase.h"
#include "tests/appkit/qt/QtTestApplication.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zkv::test {

// Once per test program: the offscreen Qt application, menus, dialogs and web pages of the window
// system, the application's classes, and its interface files (resources/ of the source tree).
inline void prepareApplication() {
    static bool prepared = [] {
        setenv("ZKV_RESOURCES_DIR", ZKV_SOURCE_DIR "/resources", 0);
        // The window system's services, the main interface file "MainMenu" among them.
        zkv::testing::qtTestApplication();
        zkv::registerApplicationClasses();
        return true;
    }();
    (void)prepared;
}

// Runs Qt's events and the main queue until `condition` holds or `timeout` has passed; whether it holds.
inline bool pumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout.count()) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        zkv::dispatch::runMainQueueUntil([] { return false; }, std::chrono::milliseconds(1));
    }
    return true;
}

inline std::string text(const std::shared_ptr<NSTextField>& field) {
    return field ? field->stringValue() : std::string();
}

// The conversion screen the router shows now, or none.
inline std::shared_ptr<ZKVCircleViewController> currentCircleScreen() {
    std::shared_ptr<ZKVRouter> router = ZKVRouter::shared();
    return router ? std::dynamic_pointer_cast<ZKVCircleViewController>(router->currentViewController())
                  : nullptr;
}

// A window of the screens' size showing `screen`'s view (not through the router), ordered front.
inline std::shared_ptr<NSWindow> windowShowing(const std::shared_ptr<NSViewController>& screen) {
    prepareApplication();
    auto window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 450, 600), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    window->contentView()->addSubview(screen->view());
    window->makeKeyAndOrderFront(nullptr);
    return window;
}

// The window's content as drawn now, at `pixelRatio` device pixels a point.
inline QImage render(NSWindow& window, double pixelRatio = 2) {
    zkv::qt::Compositor compositor;
    return compositor.renderWindowToImage(window, pixelRatio, CACurrentMediaTime());
}

// The pixel at a point of the window (points, y up from the bottom left).
inline QColor pixelAt(const QImage& image, const NSWindow& window, NSPoint point) {
    double ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(point.x * ratio),
                            static_cast<int>((window.frame().size.height - point.y) * ratio));
}

// Answers the next modal dialog (an open panel) once it is open, from inside its modal loop:
// `answer` gets the dialog and returns whether it dealt with it. Stops trying when destroyed, so
// no answer is left over for a later test.
class ModalAnswer final {
public:
    explicit ModalAnswer(std::function<bool(QDialog&)> answer) : timer_(new QTimer(qApp)) {
        QObject::connect(timer_, &QTimer::timeout, [this, answer = std::move(answer)] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr && answer(*dialog)) {
                answered_ = true;
                timer_->stop();
            }
        });
        timer_->start(10);
    }
    ~ModalAnswer() { delete timer_; }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool answered() const { return answered_; }

    static std::function<bool(QDialog&)> cancel() {
        return [](QDialog& dialog) {
            dialog.reject();
            return true;
        };
    }

private:
    QTimer* timer_;
    bool answered_ = false;
};

// Loads the main interface file in SetUp as the application does at start, and in TearDown ends
// as the application does (its delegate hears that it terminates, and the photos still shown go
// with their thumbnail files), then lets the interface go (window, router, screens).
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { prepareApplication(); }
    void TearDown() override {
        if (loaded_) {
            const std::shared_ptr<NSApplication>& app = NSApplication::sharedApplication();
            // Sent to the delegate itself: the application object passes it on only once a process.
            if (std::shared_ptr<NSApplicationDelegate> delegate = app->delegate()) {
                delegate->applicationWillTerminate(nullptr);
            }
            app->releaseMainInterface();
            app->setDelegate(nullptr);
            ZKVRouter::setShared(nullptr);
            QApplication::processEvents();
        }
    }

    // The conversion screen that the window shows first.
    std::shared_ptr<ZKVCircleViewController> loadMainInterface() {
        loaded_ = NSApplication::sharedApplication()->loadMainInterface();
        EXPECT_TRUE(loaded_);
        return currentCircleScreen();
    }

    std::shared_ptr<NSWindow> window() const {
        std::shared_ptr<ZKVRouter> router = ZKVRouter::shared();
        return router ? router->window() : nullptr;
    }

private:
    bool loaded_ = false;
};

} // namespace zkv::test
