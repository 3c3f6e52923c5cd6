#include "Core/Classes/AppDelegate.h"
#include "platform/vendorkit/VendorKit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(AppDelegate, SendsTheVendorFrameworkItsTwoLaunchMessagesInOrder) {
    std::vector<std::string> heard;
    VendorKit::setListener([&heard](std::string_view message) { heard.emplace_back(message); });
    auto delegate = AppDelegate::init();
    EXPECT_EQ(delegate->window(), nullptr);
    delegate->applicationDidFinishLaunching(nullptr);
    delegate->applicationWillTerminate(nullptr);
    VendorKit::setListener(nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"sendTrackingReport:delegate:",
                                               "setupIssuesController:reportingUnhandledIssues:"}));
}

} // namespace
