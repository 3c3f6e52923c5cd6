/*
 * Makes the application delegate and sends the vendor framework its launch calls. At termination
 * it asks the current screen to delete its thumbnail files.
 */
#include "Core/Shell/AppDelegate.h"

#include "Core/Classes/ZKVRouter.h"
#include "Core/View/ZKVBaseViewController.h"
#include "platform/vendorkit/VendorKit.h"

std::shared_ptr<AppDelegate> AppDelegate::init() {
    return construct<AppDelegate>();
}

std::shared_ptr<AppDelegate> AppDelegate::initWithCoder(const std::shared_ptr<NSCoder>&) {
    // The archive holds nothing the delegate reads, so the coder is ignored.
    return init();
}

void AppDelegate::applicationDidFinishLaunching(const std::shared_ptr<NSNotification>&) {
    VendorKit::sendTrackingReportDelegate(nullptr, nullptr);
    VendorKit::setupIssuesControllerReportingUnhandledIssues(nullptr, true);
}

void AppDelegate::applicationWillTerminate(const std::shared_ptr<NSNotification>&) {
    // The photos the window still shows are let go with the application.
    std::shared_ptr<ZKVRouter> router = ZKVRouter::shared();
    // No router, no current screen, or a screen of another class means no files are removed.
    if (auto screen = std::dynamic_pointer_cast<ZKVBaseViewController>(
            router ? router->currentViewController() : nullptr)) {
        screen->removeThumbnailFiles();
    }
}
