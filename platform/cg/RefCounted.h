// The reference count that every Core Graphics object carries; create functions hand out one reference.
#pragma once

#include <atomic>
#include <cstddef>

namespace zkv::cg {

// Objects alive right now, over every Core Graphics type: lets tests see that every create has its release.
std::size_t liveObjectCount();

class RefCounted {
public:
    RefCounted();
    virtual ~RefCounted();
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    void retain() const { count_.fetch_add(1, std::memory_order_relaxed); }
    // True when this was the last reference.
    bool release() const { return count_.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    int retainCount() const { return count_.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int> count_{1};
};

// Both accept null, as the originals do.
template <class T> T* retainRef(T* object) {
    if (object != nullptr) {
        object->retain();
    }
    return object;
}

template <class T> void releaseRef(T* object) {
    if (object != nullptr && object->release()) {
        delete object;
    }
}

} // namespace zkv::cg
