/*
 * Keeps a process-wide tally of RefCounted objects: each constructor adds one, and each destructor
 * takes one away.
 */
#include "platform/cg/RefCounted.h"

namespace zkv::cg {

namespace {
std::atomic<std::size_t> liveObjects{0};
}

std::size_t liveObjectCount() {
    return liveObjects.load(std::memory_order_relaxed);
}

RefCounted::RefCounted() {
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}

RefCounted::~RefCounted() {
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace zkv::cg
