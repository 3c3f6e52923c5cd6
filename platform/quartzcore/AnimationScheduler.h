// Keeps track of every object with running animations and of the completion handlers that wait
// for animations to end. The window layer calls tick() once per frame while isBusy(); headless
// tests call it after moving the animation clock.
#pragma once

#include "platform/quartzcore/Animatable.h"
#include "platform/quartzcore/CAAnimation.h"

#include <functional>
#include <memory>
#include <vector>

namespace zkv {

class AnimationScheduler final {
public:
    // Main thread only.
    static AnimationScheduler& shared();

    void watch(const std::weak_ptr<Animatable>& owner);
    // `handler` goes to the main queue once every one of `animations` has ended or is gone
    // (at once when none is left running).
    void addCompletion(std::vector<std::weak_ptr<CAAnimation>> animations, std::function<void()> handler);

    // Drops ended animations and queues the completions that are due, at the current media time.
    void tick();
    // Whether frames are still needed: an animation runs or a completion waits.
    bool isBusy() const;
    // Whether a completion handler waits for its animations to end.
    bool hasWaitingCompletions() const { return !completions_.empty(); }

private:
    struct Completion {
        std::vector<std::weak_ptr<CAAnimation>> animations;
        std::function<void()> handler;
    };

    static bool isDue(const Completion& completion, CFTimeInterval now);

    std::vector<std::weak_ptr<Animatable>> watched_;
    std::vector<Completion> completions_;
};

} // namespace zkv
