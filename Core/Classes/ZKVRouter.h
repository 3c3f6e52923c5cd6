// Switches the window between screens: the first without animation, every later one with a
// 0.25 s cross-fade, after which the old screen leaves the window.
//
//     if (std::shared_ptr<ZKVRouter> router = ZKVRouter::shared()) {
//         router->show(ZKVThumbsViewController::init("ZKVThumbsView", records));
//     }
#pragma once

#include "platform/appkit/NSViewController.h"
#include "platform/appkit/NSWindow.h"

#include <memory>

class ZKVRouter final {
public:
    explicit ZKVRouter(std::shared_ptr<NSWindow> window) : window_(std::move(window)) {}

    // The one router of the process: none until the window sets it at start. Main thread only.
    static std::shared_ptr<ZKVRouter> shared();
    static void setShared(std::shared_ptr<ZKVRouter> router);

    const std::shared_ptr<NSWindow>& window() const { return window_; }
    // The screen shown, or the one fading in.
    const std::shared_ptr<NSViewController>& currentViewController() const { return currentViewController_; }

    void setFirst(const std::shared_ptr<NSViewController>& viewController);
    // May be called again from inside the new screen's viewDidLoad (which runs here): the inner
    // call fades from the new screen, the outer one to whichever screen is current by then.
    void show(const std::shared_ptr<NSViewController>& viewController);

private:
    // Adds the screen as a child of the window's controller (when there is one) and its view on top,
    // or below the current screen when a show nested in its loading has replaced it.
    void putIntoWindow(const std::shared_ptr<NSViewController>& viewController);

    std::shared_ptr<NSWindow> window_;
    std::shared_ptr<NSViewController> currentViewController_;
};
