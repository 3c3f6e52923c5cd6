#include "platform/dispatch/ThreadPool.h"

#include <algorithm>

namespace zkv::dispatch {

ThreadPool& ThreadPool::shared() {
    // Never destroyed: its threads may still be running blocks while the process exits.
    static ThreadPool* pool = new ThreadPool(std::max(2u, std::thread::hardware_concurrency()));
    return *pool;
}

void ThreadPool::submit(unsigned priority, dispatch_block_t block) {
    {
        std::lock_guard lock(mutex_);
        startThreadsLocked();
        tasks_.push(Task{priority, nextSequence_++, std::move(block)});
    }
    available_.notify_one();
}

void ThreadPool::startThreadsLocked() {
    if (started_) {
        return;
    }
    started_ = true;
    for (std::size_t i = 0; i < threadCount_; ++i) {
        std::thread([this] { work(); }).detach();
    }
}

void ThreadPool::work() {
    for (;;) {
        dispatch_block_t block;
        {
            std::unique_lock lock(mutex_);
            available_.wait(lock, [this] { return !tasks_.empty(); });
            // top() is const; the task is removed right after, so moving its block out is safe.
            block = std::move(const_cast<Task&>(tasks_.top()).block);
            tasks_.pop();
        }
        block();
    }
}

} // namespace zkv::dispatch
