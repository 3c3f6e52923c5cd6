// Groups of animated changes. The body of a group runs at once; the changes made in it through
// animator proxies, and the implicit animations of layers changed in it, run over the group's
// duration (0.25 s unless the body sets another); the completion handler runs on the main
// queue once all of them have ended.
//
//     NSAnimationContext::runAnimationGroupCompletionHandler(
//         [&](const std::shared_ptr<NSAnimationContext>& context) {
//             context->setDuration(0.25);
//             oldView->animator()->setAlphaValue(0);
//         },
//         [=] { oldView->removeFromSuperview(); });
#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/quartzcore/CABase.h"

#include <functional>
#include <memory>

class NSAnimationContext final : public NSObject {
public:
    using Changes = std::function<void(const std::shared_ptr<NSAnimationContext>& context)>;

    static void runAnimationGroup(const Changes& changes);
    static void runAnimationGroupCompletionHandler(const Changes& changes,
                                                   std::function<void()> completionHandler);
    // The context of the innermost group, or the one outside every group.
    static std::shared_ptr<NSAnimationContext> currentContext();
    static void beginGrouping();
    static void endGrouping();

    // Read and set on the group that is current.
    CFTimeInterval duration() const;
    void setDuration(CFTimeInterval duration);

private:
    friend class NSObject;
    NSAnimationContext() = default;
};
