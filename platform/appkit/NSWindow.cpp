/*
 * Runs a window's life. The constructor standardizes the content rectangle and makes a content
 * view of its size at the origin. didInit attaches that view, and setContentView swaps it. Showing
 * creates the window-system host on first use, and key status lives in the application singleton.
 * The title-bar setters push to the host only once one exists.
 */
#include "platform/appkit/NSWindow.h"

#include "platform/appkit/NSApplication.h"
#include "platform/quartzcore/DisplayLink.h"

std::shared_ptr<NSWindow> NSWindow::initWithContentRectStyleMaskBackingDefer(NSRect contentRect,
                                                                             NSWindowStyleMask style,
                                                                             NSBackingStoreType backing,
                                                                             bool defer) {
    return construct<NSWindow>(contentRect, style, backing, defer);
}

// Standardizing makes negative sizes positive: {10, 10, -100, 50} becomes {-90, 10, 100, 50}.
// contentRect_ is declared before contentView_, so the view's initializer reads the standardized
// size.
NSWindow::NSWindow(NSRect contentRect, NSWindowStyleMask style, NSBackingStoreType, bool)
    : contentRect_(CGRectStandardize(contentRect)), styleMask_(style),
      contentView_(NSView::initWithFrame(NSRect{NSZeroPoint, contentRect_.size})) {
}

NSWindow::~NSWindow() {
    if (host_) {
        // release() gives up the host first, so the unique_ptr does not delete it after dispose.
        host_.release()->dispose();
    }
}

// Done here rather than in the constructor because sharedAs needs the window already owned.
void NSWindow::didInit() {
    NSResponder::didInit();
    contentView_->setNextResponder(sharedAs<NSWindow>());
    contentView_->moveToWindow(sharedAs<NSWindow>());
}

void NSWindow::setContentView(const std::shared_ptr<NSView>& view) {
    if (view == contentView_) {
        return;
    }
    if (contentView_) {
        // The old view leaves the window before the new one joins.
        contentView_->moveToWindow(nullptr);
    }
    contentView_ = view;
    if (contentView_) {
        // Detaching from any superview first keeps the view in a single hierarchy; it is then
        // stretched to fill the content rectangle.
        contentView_->removeFromSuperview();
        contentView_->setFrame(NSRect{NSZeroPoint, contentRect_.size});
        contentView_->setNextResponder(sharedAs<NSWindow>());
        contentView_->moveToWindow(sharedAs<NSWindow>());
    }
    zkv::DisplayLink::setNeedsRedraw();
}

void NSWindow::setContentViewController(const std::shared_ptr<NSViewController>& controller) {
    contentViewController_ = controller;
    // A null controller is stored, but the current content view stays. Otherwise asking for the
    // view loads it if needed.
    if (controller) {
        setContentView(controller->view());
    }
}

void NSWindow::setTitle(std::string title) {
    title_ = std::move(title);
    updateChrome();
}

void NSWindow::setTitlebarAppearsTransparent(bool transparent) {
    titlebarAppearsTransparent_ = transparent;
    updateChrome();
}

void NSWindow::setTitleVisibility(NSWindowTitleVisibility visibility) {
    titleVisibility_ = visibility;
    updateChrome();
}

void NSWindow::makeKeyAndOrderFront(const std::shared_ptr<NSObject>&) {
    if (!host_) {
        host_ = zkv::WindowHost::make(*this);
    }
    visible_ = true;
    // make may give no host (headless); the window still counts as visible and becomes key.
    if (host_) {
        host_->show();
    }
    makeKeyWindow();
}

void NSWindow::orderOut(const std::shared_ptr<NSObject>&) {
    visible_ = false;
    if (host_) {
        host_->hide();
    }
    // Ordering out also takes key status away through the application.
    NSApplication::sharedApplication()->windowDidResignKey(*this);
}

void NSWindow::makeKeyWindow() {
    NSApplication::sharedApplication()->setKeyWindow(sharedAs<NSWindow>());
}

bool NSWindow::isKeyWindow() const {
    return NSApplication::sharedApplication()->keyWindow().get() == this;
}

void NSWindow::close() {
    orderOut(nullptr);
}

void NSWindow::setViewsNeedDisplay(bool needs) {
    // False does nothing; it never clears marks.
    if (needs && contentView_) {
        contentView_->setNeedsDisplayInTree();
    }
}

void NSWindow::updateChrome() {
    if (host_) {
        host_->updateChrome();
    }
}
