// The one pool of threads behind every global queue: one thread per core, and the waiting
// blocks taken by priority, then in the order they came. A block of a higher class than every
// running one does not wait for them: it gets a thread of its own, which ends after its turn.
// A thread that cannot be started is not counted: its blocks wait for the threads there are, and
// with none at all a block runs on the thread that submits it.
#pragma once

#include "platform/dispatch/dispatch.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <set>
#include <thread>
#include <vector>

namespace zkv::dispatch {

class ThreadPool final {
public:
    // Starts a detached thread that runs `work`; throws std::system_error when it cannot.
    using ThreadStarter = std::function<void(std::function<void()> work)>;

    // The process's pool; it lives until the process ends, so blocks may be submitted at any time.
    static ThreadPool& shared();

    // A pool of its own (tests); it must outlive its threads, which never end while it has
    // `threadCount` or fewer.
    ThreadPool(std::size_t threadCount, ThreadStarter starter);

    void submit(unsigned priority, dispatch_block_t block);
    std::size_t threadCount() const { return threadCount_; }
    // The threads alive now, and of them those waiting for a block.
    std::size_t liveThreads();
    std::size_t idleThreads();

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

    bool outranksEveryRunningBlockLocked(unsigned priority) const;
    // False when the thread could not be started.
    bool startThreadLocked();
    void work();

    const std::size_t threadCount_;
    const ThreadStarter starter_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::priority_queue<Task, std::vector<Task>, RunsLater> tasks_;
    std::uint64_t nextSequence_ = 0;
    std::size_t threads_ = 0;         // alive
    std::size_t idle_ = 0;            // alive and not running a block
    std::multiset<unsigned> running_; // the priorities of the blocks running now
};

} // namespace zkv::dispatch
