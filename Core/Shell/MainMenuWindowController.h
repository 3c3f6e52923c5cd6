// The window of the main interface file (a window, despite its name). Waking from the file, it
// comes to the front, makes the router, shows the conversion screen and styles itself.
#pragma once

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/nib/NSCoder.h"

#include <memory>

class MainMenuWindowController final : public NSWindow {
public:
    static std::shared_ptr<MainMenuWindowController>
    initWithContentRectStyleMaskBackingDefer(NSRect contentRect, NSWindowStyleMask style,
                                             NSBackingStoreType backing, bool defer);
    // Reads "contentRect", "styleMask" and "title" from the archive.
    static std::shared_ptr<MainMenuWindowController> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    // Outlet; not used by code.
    std::shared_ptr<NSView> customView() const { return customView_.lock(); }
    void setCustomView(const std::shared_ptr<NSView>& view) { customView_ = view; }

    void awakeFromNib() override;
    // Transparent title bar, hidden title, and under the screens a dark blur and a dark tint.
    void styleWindow();

private:
    friend class NSObject;
    using NSWindow::NSWindow;

    std::weak_ptr<NSView> customView_;
};
