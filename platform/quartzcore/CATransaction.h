// Groups layer changes: the duration and pace of the implicit animations they start, whether
// they animate at all, and a block that runs once the animations added inside have ended.
// Main thread only; transactions nest, and an inner one inherits the outer one's settings.
// Settings made outside every transaction hold until the current main-queue turn ends.
#pragma once

#include "platform/quartzcore/CAAnimation.h"
#include "platform/quartzcore/CAMediaTimingFunction.h"

#include <functional>
#include <memory>

class CATransaction final {
public:
    CATransaction() = delete;

    static void begin();
    // Hands the completion block, if any, to the scheduler with the animations added inside.
    static void commit();

    // 0.25 s outside any transaction.
    static CFTimeInterval animationDuration();
    static void setAnimationDuration(CFTimeInterval duration);
    static std::shared_ptr<CAMediaTimingFunction> animationTimingFunction();
    static void setAnimationTimingFunction(std::shared_ptr<CAMediaTimingFunction> function);
    static bool disableActions();
    static void setDisableActions(bool disable);
    static void setCompletionBlock(std::function<void()> block);

    // Whether begin() has been called and not yet committed (the implicit transaction aside).
    static bool isOpen();
    // Called by every layer or view that adds an animation: each open transaction waits for it.
    static void addToOpenTransactions(const std::shared_ptr<CAAnimation>& animation);
};
