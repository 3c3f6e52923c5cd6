#include "platform/dispatch/ThreadPool.h"

#include "platform/dispatch/GuardedBlock.h"

#include <algorithm>
#include <system_error>

namespace zkv::dispatch {

ThreadPool& ThreadPool::shared() {
    // Never destroyed: its threads may still be running blocks while the process exits.
    static ThreadPool* pool =
        new ThreadPool(std::max(2u, std::thread::hardware_concurrency()),
                       [](std::function<void()> work) { std::thread(std::move(work)).detach(); });
    return *pool;
}

ThreadPool::ThreadPool(std::size_t threadCount, ThreadStarter starter)
    : threadCount_(threadCount), starter_(std::move(starter)) {
}

void ThreadPool::submit(unsigned priority, dispatch_block_t block) {
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        // Threads that failed to start are tried again with the next block.
        while (threads_ < threadCount_ && startThreadLocked()) {
        }
        queued = threads_ > 0;
        if (queued) {
            tasks_.push(Task{priority, nextSequence_++, std::move(block)});
            // A cancel raised on the default queue must not wait until a long utility chunk ends.
            if (idle_ == 0 && outranksEveryRunningBlockLocked(priority)) {
                startThreadLocked();
            }
        }
    }
    if (!queued) {
        // Not one thread could be started: the submitting thread is the only one there is.
        runGuarded(block);
        return;
    }
    available_.notify_one();
}

std::size_t ThreadPool::liveThreads() {
    std::lock_guard lock(mutex_);
    return threads_;
}

std::size_t ThreadPool::idleThreads() {
    std::lock_guard lock(mutex_);
    return idle_;
}

bool ThreadPool::outranksEveryRunningBlockLocked(unsigned priority) const {
    return !running_.empty() && priority > *running_.rbegin();
}

// A new thread counts as idle at once, so that blocks submitted before it runs start no more.
bool ThreadPool::startThreadLocked() {
    ++threads_;
    ++idle_;
    try {
        starter_([this] { work(); });
    } catch (const std::system_error&) {
        --threads_;
        --idle_;
        return false;
    }
    return true;
}

void ThreadPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        available_.wait(lock, [this] { return !tasks_.empty(); });
        --idle_;
        // top() is const; the task is removed right after, so moving its block out is safe.
        dispatch_block_t block = std::move(const_cast<Task&>(tasks_.top()).block);
        const auto running = running_.insert(tasks_.top().priority);
        tasks_.pop();
        lock.unlock();
        runGuarded(block);
        block = nullptr; // what it holds goes before the lock is taken again
        lock.lock();
        running_.erase(running);
        // Threads started beyond the core count end once their turn is over.
        if (threads_ > threadCount_) {
            --threads_;
            return;
        }
        ++idle_;
    }
}

} // namespace zkv::dispatch
