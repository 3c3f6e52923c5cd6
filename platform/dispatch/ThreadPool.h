// The one pool of threads behind every global queue: one thread per core, and the waiting
// blocks taken by priority, then in the order they came. A block of a higher class than every
// running one does not wait for them: it gets a thread of its own, which ends after its turn.
#pragma once

#include "platform/dispatch/dispatch.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <queue>
#include <set>
#include <thread>
#include <vector>

namespace zkv::dispatch {

class ThreadPool final {
public:
    // The process's pool; it lives until the process ends, so blocks may be submitted at any time.
    static ThreadPool& shared();

    void submit(unsigned priority, dispatch_block_t block);
    std::size_t threadCount() const { return threadCount_; }

private:
    struct Task {
        unsigned priority;
        std::uint64_t sequence;
        dispatch_block_t block;
    };
    struct RunsLater {
        bool operator()(const Task& left, const Task& right) const {
            if (left.priority != right.priority) {
                return left.priority < right.priority;
            }
            return left.sequence > right.sequence;
        }
    };

    explicit ThreadPool(std::size_t threadCount) : threadCount_(threadCount) {}
    bool outranksEveryRunningBlockLocked(unsigned priority) const;
    void startThreadLocked();
    void work();

    const std::size_t threadCount_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::priority_queue<Task, std::vector<Task>, RunsLater> tasks_;
    std::uint64_t nextSequence_ = 0;
    std::size_t threads_ = 0;         // alive
    std::size_t idle_ = 0;            // alive and not running a block
    std::multiset<unsigned> running_; // the priorities of the blocks running now
};

} // namespace zkv::dispatch
