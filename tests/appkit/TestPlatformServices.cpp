/*
 * Tests that a Scope installs a whole PlatformServices set and takes all of it out again when it
 * ends. countingServices fills every hook with a lambda that bumps a counter under the hook's
 * name. useEveryService goes through public dispatch, window, workspace, application and
 * controller calls that reach those hooks. After the scope the same calls leave the counter map
 * empty, and the font, menu and panel lookups no longer return the installed objects.
 */
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/PlatformServices.h"
#include "platform/dispatch/dispatch.h"
#include "platform/quartzcore/DisplayLink.h"
#include "tests/appkit/FontconfigLeaks.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// Each service of the set counts its calls under its own name.
using Calls = std::map<std::string, int>;

// Host windows do nothing; only the factory that makes them is counted.
class CountingHost final : public zkv::WindowHost {
public:
    void show() override {}
    void hide() override {}
    void updateChrome() override {}
};

class CountingFonts final : public zkv::FontBackend {
public:
    // The fixed advance of 42 lets the test tell the installed font backend from the one used
    // without it.
    zkv::FontMetrics metrics(const zkv::FontDescriptor&) override { return {1, 2, 3}; }
    double advance(std::string_view, const zkv::FontDescriptor&, double) override { return 42; }
};

class CountingMenus final : public zkv::MenuPresenter {
public:
    int popUp(NSMenu&, NSPoint, NSView*) override { return -1; }
};

class CountingPanels final : public zkv::OpenPanelPresenter {
public:
    std::optional<std::vector<std::string>> run(const NSOpenPanel&) override { return std::nullopt; }
};

zkv::PlatformServices countingServices(Calls& calls) {
    zkv::PlatformServices services;
    // Every hook captures calls by reference, so the map must outlive the scope that holds the
    // services.
    services.redraw = [&calls] {
        ++calls["redraw"];
    };
    services.mainQueueWakeup = [&calls] {
        ++calls["wakeup"];
    };
    services.hostWindowFactory = [&calls](NSWindow&) {
        ++calls["host"];
        return std::make_unique<CountingHost>();
    };
    services.fontBackend = std::make_unique<CountingFonts>();
    services.openPanel = std::make_unique<CountingPanels>();
    services.menuPresenter = std::make_unique<CountingMenus>();
    services.urlOpener = [&calls](const std::string&) {
        // The counter is at least 1 after the increment, so the opener reports success.
        return ++calls["url"] > 0;
    };
    services.terminate = [&calls] {
        ++calls["terminate"];
    };
    services.nibLoader = [&calls](NSViewController&, const std::string&) {
        // The counter is never negative after the increment, so the loader always reports that it
        // filled no view.
        return ++calls["nib"] < 0;
    };
    services.mainInterfaceLoader = [&calls] {
        ++calls["main interface"];
        return std::vector<std::shared_ptr<NSObject>>{};
    };
    return services;
}

// Uses every service once.
void useEveryService() {
    // Asks for one redraw; dispatch_async then asks for one wakeup, and the drain runs the queued
    // block.
    zkv::DisplayLink::setNeedsRedraw();
    dispatch_async(dispatch_get_main_queue(), [] {});
    zkv::dispatch::drainMainQueue();
    auto window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 10, 10), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    window->makeKeyAndOrderFront(nullptr);
    NSWorkspace::sharedWorkspace()->openURL(NSURL::URLWithString("https://example.org/"));
    // The URL opener, terminate, nib loader and main interface loader are each reached by one of
    // these calls.
    NSApplication::sharedApplication()->terminate(nullptr);
    NSViewController::initWithNibNameBundle("Anything", nullptr)->view();
    NSApplication::sharedApplication()->loadMainInterface();
}

TEST(PlatformServices, AreInstalledAndTakenOutAsOneSet) {
    Calls calls;
    {
        // The set is installed when the Scope is built and taken out at the closing brace.
        zkv::PlatformServices::Scope installed(countingServices(calls));
        EXPECT_EQ(zkv::FontBackend::current().advance("x", {}, 0), 42);
        EXPECT_NE(zkv::MenuPresenter::installed(), nullptr);
        EXPECT_NE(zkv::OpenPanelPresenter::installed(), nullptr);
        useEveryService();
    }
    // The window's becoming key asks for a redraw of its own.
    EXPECT_EQ(calls, (Calls{{"redraw", 2},
                            {"wakeup", 1},
                            {"host", 1},
                            {"url", 1},
                            {"terminate", 1},
                            {"nib", 1},
                            {"main interface", 1}}));

    // Headless again: nothing of the set is called any more.
    calls.clear();
    useEveryService();
    EXPECT_TRUE(calls.empty());
    // Without the set, the default font backend gives some advance other than 42.
    EXPECT_NE(zkv::FontBackend::current().advance("x", {}, 0), 42);
    EXPECT_EQ(zkv::MenuPresenter::installed(), nullptr);
    EXPECT_EQ(zkv::OpenPanelPresenter::installed(), nullptr);
}

} // namespace
