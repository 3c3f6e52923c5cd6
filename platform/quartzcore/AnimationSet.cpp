/*
 * Holds one object's animations as key and copy entries in the order they were added. add checks
 * the owner can animate the key path, gives the copy its begin time and tells the open
 * transactions and the scheduler; present folds the matching animations over the model value;
 * prune and hasRunning let the scheduler retire ended ones. Key paths are compared after
 * canonicalKeyPath, so "transform.rotation" and "transform.rotation.z" reach the same entries.
 */
#include "platform/quartzcore/AnimationSet.h"

#include "platform/quartzcore/AnimationScheduler.h"
#include "platform/quartzcore/CATransaction.h"
#include "platform/quartzcore/DisplayLink.h"

#include <algorithm>

namespace zkv {

void AnimationSet::add(const CABasicAnimation& animation, std::string key,
                       const std::weak_ptr<Animatable>& owner) {
    std::shared_ptr<Animatable> holder = owner.lock();
    // When the owner has already expired this check is skipped and the animation is still added.
    if (holder && !holder->animatesKeyPath(canonicalKeyPath(animation.keyPath()))) {
        return;
    }
    // Setting the begin time below changes only this copy, so later setters on the caller's
    // animation do not reach the stored entry.
    auto own = std::static_pointer_cast<CABasicAnimation>(animation.copy());
    if (own->beginTime() == 0) {
        own->setBeginTime(CACurrentMediaTime());
    }
    if (!key.empty()) {
        // Removing before the push leaves exactly one entry under a non-empty key; entries added
        // with an empty key are never replaced.
        remove(key);
    }
    entries_.push_back(Entry{std::move(key), own});
    CATransaction::addToOpenTransactions(own);
    AnimationScheduler::shared().watch(owner);
    DisplayLink::setNeedsRedraw();
}

void AnimationSet::remove(std::string_view key) {
    // Empty-keyed entries are skipped even when the key asked for is empty, so remove("") removes
    // nothing.
    std::erase_if(entries_, [key](const Entry& entry) { return !entry.key.empty() && entry.key == key; });
}

void AnimationSet::removeAll() {
    entries_.clear();
}

std::shared_ptr<CABasicAnimation> AnimationSet::find(std::string_view key) const {
    for (const Entry& entry : entries_) {
        if (!entry.key.empty() && entry.key == key) {
            return entry.animation;
        }
    }
    return nullptr;
}

std::vector<std::string> AnimationSet::keys() const {
    std::vector<std::string> result;
    for (const Entry& entry : entries_) {
        if (!entry.key.empty()) {
            result.push_back(entry.key);
        }
    }
    return result;
}

AnimatableValue AnimationSet::present(std::string_view keyPath, AnimatableValue model,
                                      CFTimeInterval now) const {
    keyPath = canonicalKeyPath(keyPath);
    for (const Entry& entry : entries_) {
        if (canonicalKeyPath(entry.animation->keyPath()) != keyPath) {
            continue;
        }
        // An animation that shows nothing now, before its start without backward fill or after its
        // end without forward fill, leaves the value from the earlier ones as it is.
        if (std::optional<AnimatableValue> shown = entry.animation->valueAt(now, model)) {
            model = *shown;
        }
    }
    return model;
}

bool AnimationSet::hasRunning(CFTimeInterval now) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [now](const Entry& entry) { return !entry.animation->hasEndedAt(now); });
}

bool AnimationSet::hasRunningExcept(CFTimeInterval now,
                                    std::initializer_list<std::string_view> keyPaths) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        std::string_view keyPath = canonicalKeyPath(entry.animation->keyPath());
        bool left = std::find(keyPaths.begin(), keyPaths.end(), keyPath) != keyPaths.end();
        return !left && !entry.animation->hasEndedAt(now);
    });
}

void AnimationSet::prune(CFTimeInterval now) {
    std::erase_if(entries_, [now](const Entry& entry) {
        // An ended animation that is not removed on completion stays, so a forward-filling one
        // keeps showing its last value.
        return entry.animation->isRemovedOnCompletion() && entry.animation->hasEndedAt(now);
    });
}

std::string_view AnimationSet::canonicalKeyPath(std::string_view keyPath) {
    return keyPath == "transform.rotation" ? "transform.rotation.z" : keyPath;
}

} // namespace zkv
