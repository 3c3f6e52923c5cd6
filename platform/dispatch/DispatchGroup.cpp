/*
 * Keeps a group's count under one mutex: enter raises it, and leave lowers it and at zero hands
 * over the notify blocks and wakes wait; notify on an empty group submits at once.
 */
#include "platform/dispatch/DispatchGroup.h"

#include "platform/dispatch/DispatchQueue.h"

#include <cassert>
#include <iostream>

void dispatch_group_s::enter() {
    std::lock_guard lock(mutex_);
    ++entered_;
}

void dispatch_group_s::leave() {
    std::vector<std::pair<dispatch_queue_t, dispatch_block_t>> ready;
    {
        std::lock_guard lock(mutex_);
        // An unmatched leave trips the assert in debug builds; without asserts it is reported and
        // ignored, and the count stays at zero.
        if (entered_ == 0) {
            assert(false && "dispatch_group_leave without a matching enter");
            std::cerr << "dispatch_group_leave without a matching enter" << std::endl;
            return;
        }
        if (--entered_ == 0) {
            // Because the list is taken under the lock, a later notify sees zero and submits its
            // block itself.
            ready.swap(waiting_);
            emptied_.notify_all();
        }
    }
    // Submitted after the last leave, so on a serial queue they stand behind whatever the
    // members submitted there before leaving.
    for (auto& [queue, block] : ready) {
        queue->async(std::move(block));
    }
}

void dispatch_group_s::notify(dispatch_queue_t queue, dispatch_block_t block) {
    {
        std::lock_guard lock(mutex_);
        if (entered_ > 0) {
            waiting_.emplace_back(queue, std::move(block));
            return;
        }
    }
    queue->async(std::move(block));
}

void dispatch_group_s::wait() {
    std::unique_lock lock(mutex_);
    emptied_.wait(lock, [this] { return entered_ == 0; });
}
