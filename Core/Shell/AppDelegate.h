// The application's delegate, made by the main interface file: once launching has finished it
// sends the vendor framework its two launch messages; when the application ends it removes the
// temporary thumbnails of the photos the window still holds.
#pragma once

#include "platform/appkit/NSApplicationDelegate.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/nib/NSCoder.h"

#include <memory>

class AppDelegate final : public NSObject, public NSApplicationDelegate {
public:
    static std::shared_ptr<AppDelegate> init();
    // The main interface file makes the delegate through here.
    static std::shared_ptr<AppDelegate> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    // Outlet; not used by code.
    std::shared_ptr<NSWindow> window() const { return window_.lock(); }
    void setWindow(const std::shared_ptr<NSWindow>& window) { window_ = window; }

    void applicationDidFinishLaunching(const std::shared_ptr<NSNotification>& notification) override;
    void applicationWillTerminate(const std::shared_ptr<NSNotification>& notification) override;

private:
    friend class NSObject;
    AppDelegate() = default;

    std::weak_ptr<NSWindow> window_;
};
