/*
 * Does the per-frame bookkeeping for animations. Layers register through watch, tick asks each
 * live owner to prune and drops the owners with nothing left running, and a completion waits until
 * every animation it tracks has ended or been destroyed before its handler goes to the main queue.
 * Both lists hold weak pointers, so a destroyed owner or animation never keeps the scheduler busy.
 */
#include "platform/quartzcore/AnimationScheduler.h"

#include "platform/dispatch/dispatch.h"
#include "platform/quartzcore/DisplayLink.h"

#include <algorithm>

namespace zkv {

AnimationScheduler& AnimationScheduler::shared() {
    static AnimationScheduler scheduler;
    return scheduler;
}

void AnimationScheduler::watch(const std::weak_ptr<Animatable>& owner) {
    auto same = [&owner](const std::weak_ptr<Animatable>& other) {
        // Two weak pointers share an owner when neither orders before the other; this compares
        // control blocks, so it still works after the object is gone and keeps one entry per
        // owner.
        return !owner.owner_before(other) && !other.owner_before(owner);
    };
    if (std::none_of(watched_.begin(), watched_.end(), same)) {
        watched_.push_back(owner);
    }
}

void AnimationScheduler::addCompletion(std::vector<std::weak_ptr<CAAnimation>> animations,
                                       std::function<void()> handler) {
    Completion completion{std::move(animations), std::move(handler)};
    // all_of is true on an empty list, so a completion with no animations, or with every one
    // already ended, is queued at once.
    if (isDue(completion, CACurrentMediaTime())) {
        dispatch_async(dispatch_get_main_queue(), std::move(completion.handler));
        return;
    }
    completions_.push_back(std::move(completion));
    // Asks for another frame so that a later tick can find this completion due.
    DisplayLink::setNeedsRedraw();
}

void AnimationScheduler::tick() {
    CFTimeInterval now = CACurrentMediaTime();
    std::erase_if(watched_, [now](const std::weak_ptr<Animatable>& weak) {
        std::shared_ptr<Animatable> owner = weak.lock();
        if (!owner) {
            return true;
        }
        owner->pruneAnimations(now);
        // An expired owner, or one whose animations have all ended, leaves the list; an owner with
        // a running animation stays watched.
        return !owner->hasRunningAnimations(now);
    });
    // Handlers may start new groups; take the due ones out before queueing them.
    std::vector<Completion> due;
    std::erase_if(completions_, [&due, now](Completion& completion) {
        if (!isDue(completion, now)) {
            return false;
        }
        due.push_back(std::move(completion));
        return true;
    });
    for (Completion& completion : due) {
        dispatch_async(dispatch_get_main_queue(), std::move(completion.handler));
    }
}

bool AnimationScheduler::isBusy() const {
    return !watched_.empty() || !completions_.empty();
}

bool AnimationScheduler::isDue(const Completion& completion, CFTimeInterval now) {
    return std::all_of(completion.animations.begin(), completion.animations.end(),
                       [now](const std::weak_ptr<CAAnimation>& weak) {
                           std::shared_ptr<CAAnimation> animation = weak.lock();
                           return !animation || animation->hasEndedAt(now);
                       });
}

} // namespace zkv
