// The animations one object holds, in the order they were added, by key.
#pragma once

#include "platform/quartzcore/Animatable.h"
#include "platform/quartzcore/CABasicAnimation.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zkv {

class AnimationSet final {
public:
    // Adds a copy of the animation, owned by `owner`: a missing begin time becomes now, an
    // animation under the same non-empty key is replaced, the open transactions and the
    // scheduler learn of it. An empty key adds an animation that no key reaches. An animation of
    // a property the owner does not have is not added: it would change nothing, yet keep frames
    // coming while it runs.
    void add(const CABasicAnimation& animation, std::string key, const std::weak_ptr<Animatable>& owner);
    void remove(std::string_view key);
    void removeAll();
    std::shared_ptr<CABasicAnimation> find(std::string_view key) const;
    // The non-empty keys, in the order of adding.
    std::vector<std::string> keys() const;

    // What the property shows at `now`: each animation of its key path, in the order of adding,
    // takes over from the value that the earlier ones give.
    AnimatableValue present(std::string_view keyPath, AnimatableValue model, CFTimeInterval now) const;
    bool hasRunning(CFTimeInterval now) const;
    // The same, leaving out animations of the key paths listed.
    bool hasRunningExcept(CFTimeInterval now, std::initializer_list<std::string_view> keyPaths) const;
    void prune(CFTimeInterval now);

    // "transform.rotation" is "transform.rotation.z".
    static std::string_view canonicalKeyPath(std::string_view keyPath);

private:
    struct Entry {
        std::string key;
        std::shared_ptr<CABasicAnimation> animation;
    };

    std::vector<Entry> entries_;
};

} // namespace zkv
