/*
 * Tests of the window's content view, title bar settings and key window rule, and of the
 * application's loading of its main interface and notifying of its delegate. The application test
 * installs a loader that creates a delegate, sets it on the shared application and returns it; a
 * weak pointer then shows that the application keeps the returned objects alive. It also checks
 * that willTerminate notifies the delegate only once, and resets the loader at the end.
 */
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSWindow.h"

#include <gtest/gtest.h>

namespace {

// A titled, closable window whose content rect starts at 100, 100 and measures 450 × 600.
std::shared_ptr<NSWindow> makeWindow() {
    return NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(100, 100, 450, 600), NSWindowStyleMaskTitled | NSWindowStyleMaskClosable,
        NSBackingStoreBuffered, false);
}

TEST(NSWindow, ContentViewHasTheContentSizeAndKnowsItsWindow) {
    auto window = makeWindow();
    std::shared_ptr<NSView> content = window->contentView();
    ASSERT_NE(content, nullptr);
    // The content view's frame starts at 0, 0 even though the window's rect starts at 100, 100.
    EXPECT_TRUE(CGRectEqualToRect(content->frame(), NSMakeRect(0, 0, 450, 600)));
    EXPECT_EQ(content->window(), window);
    // An action without a target climbs from the content view to the window.
    EXPECT_EQ(content->nextResponder(), window);
    EXPECT_EQ(window->styleMask(), NSWindowStyleMaskTitled | NSWindowStyleMaskClosable);
}

TEST(NSWindow, TitleBarLookIsKept) {
    auto window = makeWindow();
    EXPECT_FALSE(window->titlebarAppearsTransparent());
    EXPECT_EQ(window->titleVisibility(), NSWindowTitleVisible);
    window->setTitlebarAppearsTransparent(true);
    window->setTitleVisibility(NSWindowTitleHidden);
    EXPECT_TRUE(window->titlebarAppearsTransparent());
    EXPECT_EQ(window->titleVisibility(), NSWindowTitleHidden);
}

TEST(NSWindow, OneKeyWindowAtATime) {
    auto first = makeWindow();
    auto second = makeWindow();
    // The sender argument plays no part in the results: one call passes the window, the other
    // nullptr.
    first->makeKeyAndOrderFront(first);
    EXPECT_TRUE(first->isKeyWindow());
    EXPECT_TRUE(first->isVisible());
    // Making the second window key takes key status away from the first.
    second->makeKeyAndOrderFront(nullptr);
    EXPECT_FALSE(first->isKeyWindow());
    EXPECT_TRUE(second->isKeyWindow());
    // Ordering out both hides the window and drops its key status.
    second->orderOut(nullptr);
    EXPECT_FALSE(second->isKeyWindow());
    EXPECT_FALSE(second->isVisible());
}

// Records the name of each notification it receives, in order.
class RecordingDelegate final : public NSObject, public NSApplicationDelegate {
public:
    void applicationDidFinishLaunching(const std::shared_ptr<NSNotification>& note) override {
        events.push_back(note->name());
    }
    void applicationWillTerminate(const std::shared_ptr<NSNotification>& note) override {
        events.push_back(note->name());
    }
    std::vector<std::string> events;
};

TEST(NSApplication, LoadsTheMainInterfaceAndTellsTheDelegate) {
    std::weak_ptr<RecordingDelegate> made;
    // The loader is static; made is a weak pointer, so it stays valid only if the application
    // keeps the delegate it returned.
    NSApplication::setMainInterfaceLoader([&] {
        auto delegate = std::make_shared<RecordingDelegate>();
        made = delegate;
        NSApplication::sharedApplication()->setDelegate(delegate);
        return std::vector<std::shared_ptr<NSObject>>{delegate};
    });
    const std::shared_ptr<NSApplication>& app = NSApplication::sharedApplication();
    // loadMainInterface reports true when the installed loader has run.
    ASSERT_TRUE(app->loadMainInterface());
    // The application keeps the file's objects: the delegate outlives the loader.
    ASSERT_NE(made.lock(), nullptr);
    app->finishLaunching();
    app->willTerminate();
    // The repeated call must add no second terminate notification to the log.
    app->willTerminate(); // once only
    EXPECT_EQ(made.lock()->events, (std::vector<std::string>{"NSApplicationDidFinishLaunchingNotification",
                                                             "NSApplicationWillTerminateNotification"}));
    // Removes the loader so later tests see no interface to load.
    NSApplication::setMainInterfaceLoader(nullptr);
}

} // namespace
