/*
 * Builds the application delegate, either directly or when an interface file names it. At launch
 * it calls two VendorKit set-up functions; termination does nothing.
 */
#include "Core/Classes/AppDelegate.h"

#include "platform/vendorkit/VendorKit.h"

std::shared_ptr<AppDelegate> AppDelegate::init() {
    return std::shared_ptr<AppDelegate>(new AppDelegate());
}

std::shared_ptr<AppDelegate> AppDelegate::initWithCoder(const std::shared_ptr<NSCoder>&) {
    // The coder is ignored, so a delegate from an interface file is the same plain object as one
    // made directly.
    return init();
}

void AppDelegate::applicationDidFinishLaunching(const std::shared_ptr<NSNotification>&) {
    VendorKit::sendTrackingReportDelegate(nullptr, nullptr);
    VendorKit::setupIssuesControllerReportingUnhandledIssues(nullptr, true);
}

void AppDelegate::applicationWillTerminate(const std::shared_ptr<NSNotification>&) {
}
