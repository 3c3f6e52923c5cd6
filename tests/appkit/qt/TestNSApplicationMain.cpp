#include "platform/appkit/NSAnimationContext.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/ViewAnimator.h"
#include "platform/appkit/qt/NSApplicationMain.h"
#include "platform/dispatch/dispatch.h"
#include "tests/appkit/FontconfigLeaks.h"

#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records the launch, then runs a cross-fade from a background queue's hop and quits when it
// has completed: the Qt loop must drain the main queue and drive the animation frames.
class LaunchDelegate final : public NSObject, public NSApplicationDelegate {
public:
    void applicationDidFinishLaunching(const std::shared_ptr<NSNotification>&) override {
        std::shared_ptr<NSWindow> shown = window.lock();
        events.push_back(shown && shown->isVisible() ? "launched with the window up" : "launched");
        dispatch_async(dispatch_get_global_queue(QOS_CLASS_UTILITY, 0),
                       [this] { dispatch_async(dispatch_get_main_queue(), [this] { fade(); }); });
    }

    void applicationWillTerminate(const std::shared_ptr<NSNotification>&) override {
        events.push_back("terminating");
    }

    void fade() {
        events.push_back(zkv::dispatch::isMainThread() ? "hop on the main thread" : "hop elsewhere");
        std::shared_ptr<NSView> content = window.lock()->contentView();
        NSAnimationContext::runAnimationGroupCompletionHandler(
            [content](const std::shared_ptr<NSAnimationContext>& context) {
                context->setDuration(0.1);
                content->animator()->setAlphaValue(0.5);
            },
            [this] {
                events.push_back("fade completed");
                NSApplication::sharedApplication()->terminate(nullptr);
            });
    }

    std::weak_ptr<NSWindow> window;
    std::vector<std::string> events;
};

// Runs the application offscreen with a main interface of one shown window, the delegate's; its status.
template <typename Delegate> int runWithOneWindow(const std::shared_ptr<Delegate>& delegate) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto mainInterface = [delegate] {
        auto window = NSWindow::initWithContentRectStyleMaskBackingDefer(
            NSMakeRect(0, 0, 200, 100), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
        window->makeKeyAndOrderFront(nullptr);
        delegate->window = window;
        NSApplication::sharedApplication()->setDelegate(delegate);
        return std::vector<std::shared_ptr<NSObject>>{window};
    };
    char name[] = "appkit-main";
    char* argv[] = {name, nullptr};
    return zkv::applicationMain(
        1, argv, [&](zkv::PlatformServices& services) { services.mainInterfaceLoader = mainInterface; });
}

TEST(NSApplicationMain, LaunchesRunsTheMainQueueAndQuits) {
    auto delegate = std::make_shared<LaunchDelegate>();
    EXPECT_EQ(runWithOneWindow(delegate), 0);
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"launched with the window up", "hop on the main thread",
                                        "fade completed", "terminating"}));
    // The main interface's objects are let go once the loop has ended.
    EXPECT_EQ(delegate->window.lock(), nullptr);
}

// Closes its window as the window system does once launched: the run ends, with status 0.
class ClosingDelegate final : public NSObject, public NSApplicationDelegate {
public:
    void applicationDidFinishLaunching(const std::shared_ptr<NSNotification>&) override {
        events.push_back("launched");
        dynamic_cast<QWidget*>(window.lock()->host())->close();
    }

    std::weak_ptr<NSWindow> window;
    std::vector<std::string> events;
};

TEST(NSApplicationMain, ClosingTheWindowEndsTheRunWithStatusZero) {
    auto delegate = std::make_shared<ClosingDelegate>();
    EXPECT_EQ(runWithOneWindow(delegate), 0);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"launched"});
    EXPECT_EQ(delegate->window.lock(), nullptr);
}

// The test program has no "MainMenu" interface file.
TEST(NSApplicationMain, WithoutAMainInterfaceFails) {
    char name[] = "appkit-main";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(NSApplicationMain(1, argv), 1);
}

} // namespace
