/*
 * Tests the application delegate in two ways. Called directly, its launch and terminate calls must
 * reach the vendor framework as exactly two messages, in a fixed order. Run through
 * NSApplicationMain with the real interface files, the listener on those messages checks that the
 * window and its first screen are up, then quits through the application menu so that the run
 * returns.
 */
#include "Core/Classes/ZKVRouter.h"
#include "Core/Shell/AppDelegate.h"
#include "Core/Shell/ApplicationClasses.h"
#include "platform/appkit/events/NSMenu.h"
#include "platform/appkit/qt/NSApplicationMain.h"
#include "platform/vendorkit/VendorKit.h"
#include "tests/appkit/FontconfigLeaks.h"

#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(AppDelegate, SendsTheVendorFrameworkItsTwoLaunchMessagesInOrder) {
    std::vector<std::string> heard;
    VendorKit::setListener([&heard](std::string_view message) { heard.emplace_back(message); });
    auto delegate = AppDelegate::init();
    // Before applicationDidFinishLaunching the delegate has no window.
    EXPECT_EQ(delegate->window(), nullptr);
    delegate->applicationDidFinishLaunching(nullptr);
    delegate->applicationWillTerminate(nullptr);
    VendorKit::setListener(nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"sendTrackingReport:delegate:",
                                               "setupIssuesController:reportingUnhandledIssues:"}));
}

// The whole start as main does it, from the real main interface file, then the menu's Quit.
TEST(AppDelegate, TheApplicationLaunchesWithItsWindowUpAndQuits) {
    // The last argument 0 keeps any value already set in the environment, so a run can point these
    // elsewhere.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZKV_RESOURCES_DIR", ZKV_SOURCE_DIR "/resources", 0);
    zkv::registerApplicationClasses();
    std::vector<std::string> heard;
    bool windowUp = false;
    VendorKit::setListener([&](std::string_view message) {
        std::shared_ptr<ZKVRouter> router = ZKVRouter::shared();
        // This is worked out again for every message, so the check below sees the state at the
        // second one.
        windowUp = router && router->window()->isVisible() && router->currentViewController();
        heard.emplace_back(message);
        if (heard.size() == 2) {
            // Launching has finished: quit as the menu's Quit item does.
            QTimer::singleShot(50, [] {
                std::shared_ptr<NSMenu> menu = NSMenu::mainMenu();
                // The application menu is the submenu of the main menu's first item, and its last
                // item is the one performed.
                std::shared_ptr<NSMenu> application = menu->itemAtIndex(0)->submenu();
                application->performActionForItemAtIndex(application->numberOfItems() - 1);
            });
        }
    });
    char name[] = "HEICConverter";
    char* argv[] = {name, nullptr};
    // This returns only once the quit has ended the run, with exit code 0.
    EXPECT_EQ(NSApplicationMain(1, argv), 0);
    VendorKit::setListener(nullptr);
    EXPECT_TRUE(windowUp) << "the window and its first screen are up before launching has finished";
    EXPECT_EQ(heard.size(), 2U);
}

} // namespace
