// A window: a content view (unflipped, the size of the content rectangle), an optional content
// view controller, a title bar look, and a place among the application's windows.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/appkit/NSViewController.h"
#include "platform/appkit/WindowHost.h"
#include "platform/appkit/events/NSResponder.h"

#include <cstdint>
#include <memory>
#include <string>

using NSWindowStyleMask = std::uint64_t;
inline constexpr NSWindowStyleMask NSWindowStyleMaskBorderless = 0;
inline constexpr NSWindowStyleMask NSWindowStyleMaskTitled = 1 << 0;
inline constexpr NSWindowStyleMask NSWindowStyleMaskClosable = 1 << 1;
inline constexpr NSWindowStyleMask NSWindowStyleMaskMiniaturizable = 1 << 2;
inline constexpr NSWindowStyleMask NSWindowStyleMaskResizable = 1 << 3;
inline constexpr NSWindowStyleMask NSWindowStyleMaskFullSizeContentView = 1 << 15;

enum NSBackingStoreType : int {
    NSBackingStoreBuffered = 2,
};

enum NSWindowTitleVisibility : int {
    NSWindowTitleVisible = 0,
    NSWindowTitleHidden = 1,
};

class NSWindow : public NSResponder {
public:
    static std::shared_ptr<NSWindow> initWithContentRectStyleMaskBackingDefer(NSRect contentRect,
                                                                              NSWindowStyleMask style,
                                                                              NSBackingStoreType backing,
                                                                              bool defer);
    ~NSWindow() override;

    // The content view is made with the window; replacing it moves the old one out.
    const std::shared_ptr<NSView>& contentView() const { return contentView_; }
    void setContentView(const std::shared_ptr<NSView>& view);
    const std::shared_ptr<NSViewController>& contentViewController() const { return contentViewController_; }
    // The controller's view becomes the content view.
    void setContentViewController(const std::shared_ptr<NSViewController>& controller);

    // The content rectangle in screen points, y up.
    NSRect frame() const { return contentRect_; }
    NSWindowStyleMask styleMask() const { return styleMask_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    bool titlebarAppearsTransparent() const { return titlebarAppearsTransparent_; }
    void setTitlebarAppearsTransparent(bool transparent);
    NSWindowTitleVisibility titleVisibility() const { return titleVisibility_; }
    void setTitleVisibility(NSWindowTitleVisibility visibility);

    // Shows the window in front and makes it the key window.
    void makeKeyAndOrderFront(const std::shared_ptr<NSObject>& sender);
    void orderOut(const std::shared_ptr<NSObject>& sender);
    void makeKeyWindow();
    bool isVisible() const { return visible_; }
    bool isKeyWindow() const;
    void close();
    // True marks every view of the window for display (its key status changed, say).
    void setViewsNeedDisplay(bool needs);

    // The window system's side, once the window has been ordered front (none headless).
    zkv::WindowHost* host() const { return host_.get(); }

protected:
    friend class NSObject;
    NSWindow(NSRect contentRect, NSWindowStyleMask style, NSBackingStoreType backing, bool defer);
    // The content view made with the window joins it.
    void didInit() override;

private:
    void updateChrome();

    NSRect contentRect_;
    NSWindowStyleMask styleMask_;
    std::string title_;
    bool titlebarAppearsTransparent_ = false;
    NSWindowTitleVisibility titleVisibility_ = NSWindowTitleVisible;
    bool visible_ = false;
    std::shared_ptr<NSView> contentView_;
    std::shared_ptr<NSViewController> contentViewController_;
    std::unique_ptr<zkv::WindowHost> host_;
};
