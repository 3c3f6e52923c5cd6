/*
 * Keeps a stack of open transactions, each holding a duration, timing function, actions flag,
 * completion block and the animations started while it was open. Every getter and setter acts on
 * the innermost frame, or on a file-wide default frame when none is open. begin copies the current
 * duration, timing function and actions flag into the new frame, but not the completion or the
 * animations. commit pops the innermost frame and, only when it has a completion, passes its
 * animations and completion to the shared scheduler.
 */
#include "platform/appkit/CATransaction.h"

#include "platform/appkit/AnimationScheduler.h"

#include <cassert>
#include <vector>

namespace {

struct Frame {
    CFTimeInterval duration = 0.25;
    std::shared_ptr<CAMediaTimingFunction> timingFunction;
    bool disableActions = false;
    std::function<void()> completion;
    // Weak references, so a frame keeps no animation alive.
    std::vector<std::weak_ptr<CAAnimation>> animations;
};

std::vector<Frame>& frames() {
    static std::vector<Frame> stack;
    return stack;
}

// The settings in force: the innermost open transaction's, else the defaults.
Frame& current() {
    // Setters called with no transaction open change this frame for good, so later begins inherit
    // the change.
    static Frame outside;
    return frames().empty() ? outside : frames().back();
}

} // namespace

void CATransaction::begin() {
    Frame inner;
    inner.duration = current().duration;
    inner.timingFunction = current().timingFunction;
    inner.disableActions = current().disableActions;
    frames().push_back(std::move(inner));
}

void CATransaction::commit() {
    assert(!frames().empty());
    // Moved out before pop_back, which would otherwise destroy it.
    Frame done = std::move(frames().back());
    frames().pop_back();
    if (done.completion) {
        zkv::AnimationScheduler::shared().addCompletion(std::move(done.animations),
                                                        std::move(done.completion));
    }
}

CFTimeInterval CATransaction::animationDuration() {
    return current().duration;
}

void CATransaction::setAnimationDuration(CFTimeInterval duration) {
    current().duration = duration;
}

std::shared_ptr<CAMediaTimingFunction> CATransaction::animationTimingFunction() {
    return current().timingFunction;
}

void CATransaction::setAnimationTimingFunction(std::shared_ptr<CAMediaTimingFunction> function) {
    current().timingFunction = std::move(function);
}

bool CATransaction::disableActions() {
    return current().disableActions;
}

void CATransaction::setDisableActions(bool disable) {
    current().disableActions = disable;
}

void CATransaction::setCompletionBlock(std::function<void()> block) {
    current().completion = std::move(block);
}

bool CATransaction::isOpen() {
    return !frames().empty();
}

void CATransaction::addToOpenTransactions(const std::shared_ptr<CAAnimation>& animation) {
    // Recorded in every open frame, not just the innermost, so an outer transaction's completion
    // is also handed the animations started in nested ones.
    for (Frame& frame : frames()) {
        frame.animations.push_back(animation);
    }
}
