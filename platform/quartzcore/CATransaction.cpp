/*
 * Keeps a main-thread stack of transaction frames. begin pushes a frame that copies the settings
 * in force, setters write to the innermost frame or open an implicit one, and commit pops a frame
 * and hands its completion and animations to AnimationScheduler. Getters read through current(),
 * which falls back to defaults, so reading never opens a transaction.
 */
#include "platform/quartzcore/CATransaction.h"

#include "platform/dispatch/dispatch.h"
#include "platform/quartzcore/AnimationScheduler.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace {

// One transaction's settings; the defaults are 0.25 s, no timing function and actions enabled.
struct Frame {
    bool isImplicit = false;
    CFTimeInterval duration = 0.25;
    std::shared_ptr<CAMediaTimingFunction> timingFunction;
    bool disableActions = false;
    std::function<void()> completion;
    // Weak: the frame waits for its animations but does not keep them alive.
    std::vector<std::weak_ptr<CAAnimation>> animations;
};

std::vector<Frame>& frames() {
    zkv::dispatch::assertMainThread();
    static std::vector<Frame> stack;
    return stack;
}

// The settings in force: the innermost transaction's, else the defaults.
const Frame& current() {
    static const Frame defaults;
    return frames().empty() ? defaults : frames().back();
}

void commitFrame(Frame done) {
    // Without a completion block the frame's animation list is dropped.
    if (done.completion) {
        zkv::AnimationScheduler::shared().addCompletion(std::move(done.animations),
                                                        std::move(done.completion));
    }
}

// What a setter changes. Outside every transaction that is an implicit one, which ends with the
// current turn of the main queue, as the original's ends with the run loop's turn.
Frame& changeable() {
    if (frames().empty()) {
        frames().push_back(Frame{});
        frames().back().isImplicit = true;
        // The queued block removes the implicit frame only if it is still at the bottom; frames
        // that begin pushed on top of it stay open.
        dispatch_async(dispatch_get_main_queue(), [] {
            if (!frames().empty() && frames().front().isImplicit) {
                Frame done = std::move(frames().front());
                frames().erase(frames().begin());
                commitFrame(std::move(done));
            }
        });
    }
    return frames().back();
}

} // namespace

void CATransaction::begin() {
    Frame inner;
    // An inner frame inherits the settings, but not the completion block or the animations.
    inner.duration = current().duration;
    inner.timingFunction = current().timingFunction;
    inner.disableActions = current().disableActions;
    frames().push_back(std::move(inner));
}

void CATransaction::commit() {
    // A commit without a begin, or one that meets an implicit frame, asserts in debug builds and
    // is ignored otherwise.
    assert(!frames().empty() && !frames().back().isImplicit);
    if (frames().empty() || frames().back().isImplicit) {
        return;
    }
    Frame done = std::move(frames().back());
    frames().pop_back();
    commitFrame(std::move(done));
}

CFTimeInterval CATransaction::animationDuration() {
    return current().duration;
}

void CATransaction::setAnimationDuration(CFTimeInterval duration) {
    changeable().duration = duration;
}

std::shared_ptr<CAMediaTimingFunction> CATransaction::animationTimingFunction() {
    return current().timingFunction;
}

void CATransaction::setAnimationTimingFunction(std::shared_ptr<CAMediaTimingFunction> function) {
    changeable().timingFunction = std::move(function);
}

bool CATransaction::disableActions() {
    return current().disableActions;
}

void CATransaction::setDisableActions(bool disable) {
    changeable().disableActions = disable;
}

void CATransaction::setCompletionBlock(std::function<void()> block) {
    changeable().completion = std::move(block);
}

bool CATransaction::isOpen() {
    return std::any_of(frames().begin(), frames().end(),
                       [](const Frame& frame) { return !frame.isImplicit; });
}

void CATransaction::addToOpenTransactions(const std::shared_ptr<CAAnimation>& animation) {
    // Every frame records the animation, the implicit one included, so each enclosing completion
    // waits for it.
    for (Frame& frame : frames()) {
        frame.animations.push_back(animation);
    }
}
