/*
 * Makes the main window from the interface file. When it wakes, it comes forward, installs the
 * shared router with this window and shows the conversion screen through it. It then lays a blur
 * and a tint beneath all content.
 */
#include "Core/Shell/MainMenuWindowController.h"

#include "Core/Classes/ZKVRouter.h"
#include "Core/View/ZKVCircleViewController.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSVisualEffectView.h"

std::shared_ptr<MainMenuWindowController> MainMenuWindowController::initWithContentRectStyleMaskBackingDefer(
    NSRect contentRect, NSWindowStyleMask style, NSBackingStoreType backing, bool defer) {
    return construct<MainMenuWindowController>(contentRect, style, backing, defer);
}

std::shared_ptr<MainMenuWindowController>
MainMenuWindowController::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    // Without a stored frame or style mask, the window is 450 by 600 points and titled. Backing is
    // always buffered and drawing never deferred, since those are not read from the archive.
    auto window = initWithContentRectStyleMaskBackingDefer(
        coder->decodeRectForKey("contentRect", NSMakeRect(0, 0, 450, 600)),
        static_cast<NSWindowStyleMask>(coder->decodeIntegerForKey("styleMask", NSWindowStyleMaskTitled)),
        NSBackingStoreBuffered, false);
    window->setTitle(coder->decodeStringForKey("title"));
    return window;
}

void MainMenuWindowController::awakeFromNib() {
    makeKeyAndOrderFront(shared_from_this());
    // The router must exist before the line below, which reaches it through ZKVRouter::shared().
    ZKVRouter::setShared(std::make_shared<ZKVRouter>(sharedAs<NSWindow>()));
    auto first = ZKVCircleViewController::init("ZKVCircleView");
    ZKVRouter::shared()->setFirst(first);
    styleWindow();
}

void MainMenuWindowController::styleWindow() {
    const std::shared_ptr<NSView>& content = contentView();
    auto blur = NSVisualEffectView::initWithFrame(
        NSMakeRect(0, 0, content->bounds().size.width, content->bounds().size.height));
    setTitlebarAppearsTransparent(true);
    setTitleVisibility(NSWindowTitleHidden);
    blur->setBlendingMode(NSVisualEffectBlendingModeBehindWindow);
    blur->setMaterial(NSVisualEffectMaterialDark);
    blur->setState(NSVisualEffectStateActive);

    auto tint =
        NSView::initWithFrame(NSMakeRect(0, 0, content->bounds().size.width, content->bounds().size.height));
    tint->setWantsLayer(true);
    // The tint is a dark grey at 70% opacity, set only when the view has a layer.
    if (const std::shared_ptr<CALayer>& layer = tint->layer()) {
        layer->setBackgroundColor(
            NSColor::colorWithRedGreenBlueAlpha(19 / 255.0, 20 / 255.0, 20 / 255.0, 0.7)->CGColor());
    }
    // Relative to the content view itself, which is none of its subviews: below all of them.
    content->addSubviewPositionedRelativeTo(tint, NSWindowBelow, content);
    // The blur is added after the tint at the same place, so it ends beneath it: from bottom to
    // top, blur, tint, then the screens.
    content->addSubviewPositionedRelativeTo(blur, NSWindowBelow, content);
}
