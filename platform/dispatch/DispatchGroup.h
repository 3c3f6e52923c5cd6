// A dispatch group: counts the work that has entered and not left, submits the blocks waiting for
// it to become empty, and wakes the threads that wait for that.
#pragma once

#include "platform/dispatch/dispatch.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

struct dispatch_group_s final {
public:
    void enter();
    void leave();
    void notify(dispatch_queue_t queue, dispatch_block_t block);
    void wait();

private:
    std::mutex mutex_;
    std::condition_variable emptied_;
    std::size_t entered_ = 0;
    std::vector<std::pair<dispatch_queue_t, dispatch_block_t>> waiting_;
};
