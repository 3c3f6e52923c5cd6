/*
 * Keeps the process's one router in a function-local static and moves screens in and out of its
 * window. setFirst and show both record the new controller as current before putIntoWindow adds it
 * as a child controller and inserts its view. show then fades the old view out and the current one
 * in over kFadeDuration. When the fade ends, it detaches the old screen.
 */
#include "Core/Classes/ZKVRouter.h"

#include "platform/appkit/NSAnimationContext.h"
#include "platform/appkit/ViewAnimator.h"

namespace {

std::shared_ptr<ZKVRouter>& sharedRouter() {
    static std::shared_ptr<ZKVRouter> router;
    return router;
}

constexpr CFTimeInterval kFadeDuration = 0.25;

} // namespace

std::shared_ptr<ZKVRouter> ZKVRouter::shared() {
    return sharedRouter();
}

void ZKVRouter::setShared(std::shared_ptr<ZKVRouter> router) {
    sharedRouter() = std::move(router);
}

void ZKVRouter::putIntoWindow(const std::shared_ptr<NSViewController>& viewController) {
    // Without a content view controller, the view is added with no parent controller.
    if (const std::shared_ptr<NSViewController>& parent = window_->contentViewController()) {
        parent->addChildViewController(viewController);
    }
    const std::shared_ptr<NSView>& content = window_->contentView();
    if (!content) {
        return;
    }
    // A screen that a show nested in its loading has already replaced goes below the screen that
    // replaced it: on top, though invisible, it would take the clicks meant for that one.
    const std::shared_ptr<NSViewController>& current = currentViewController_;
    // Normally current is the controller just being added, so it goes on top. If a show nested in
    // B's viewDidLoad has made C current and added C, then B has current C and goes below it.
    if (current && current != viewController && current->view()->superview() == content) {
        content->addSubviewPositionedRelativeTo(viewController->view(), NSWindowBelow, current->view());
    } else {
        content->addSubview(viewController->view());
    }
}

void ZKVRouter::setFirst(const std::shared_ptr<NSViewController>& viewController) {
    std::shared_ptr<ZKVRouter> router = shared();
    // Without a shared router, setFirst does nothing.
    if (!router) {
        return;
    }
    router->currentViewController_ = viewController;
    router->putIntoWindow(viewController);
}

void ZKVRouter::show(const std::shared_ptr<NSViewController>& viewController) {
    std::shared_ptr<NSViewController> old;
    if (std::shared_ptr<ZKVRouter> router = shared()) {
        old = router->currentViewController_;
        router->currentViewController_ = viewController;
        // The first use of the view: its file loads and its viewDidLoad runs here.
        viewController->view()->setAlphaValue(0);
        router->putIntoWindow(viewController);
    }
    // The animation runs even without a router; with no old screen, only the fade-in happens.
    NSAnimationContext::runAnimationGroupCompletionHandler(
        [old](const std::shared_ptr<NSAnimationContext>& context) {
            context->setDuration(kFadeDuration);
            if (old) {
                old->view()->animator()->setAlphaValue(0);
            }
            if (std::shared_ptr<ZKVRouter> router = shared()) {
                // The current controller is read when the animation runs, not taken from the
                // argument, so nested shows fade to the screen that ended up current.
                router->currentViewController_->view()->animator()->setAlphaValue(1);
            }
        },
        [old] {
            if (old) {
                // Only the old screen is detached; the new one stays, as a child and a subview.
                old->removeFromParentViewController();
                old->view()->removeFromSuperview();
            }
        });
}
