// A dispatch group: counts the work that has entered and not left, and submits the blocks
// waiting for it to become empty.
#pragma once

#include "platform/dispatch/dispatch.h"

#include <mutex>
#include <utility>
#include <vector>

struct dispatch_group_s final {
public:
    void enter();
    void leave();
    void notify(dispatch_queue_t queue, dispatch_block_t block);

private:
    std::mutex mutex_;
    std::size_t entered_ = 0;
    std::vector<std::pair<dispatch_queue_t, dispatch_block_t>> waiting_;
};
