#include "platform/dispatch/dispatch.h"

#include "platform/dispatch/DispatchGroup.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/GuardedBlock.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/dispatch/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <unistd.h>

namespace {

// A global queue: the shared pool, at its own priority.
class GlobalQueue final : public dispatch_queue_s {
public:
    explicit GlobalQueue(unsigned priority) : priority_(priority) {}

    void async(dispatch_block_t block) override {
        zkv::dispatch::ThreadPool::shared().submit(priority_, std::move(block));
    }
    bool isSerial() const override { return false; }
    unsigned priority() const { return priority_; }

private:
    unsigned priority_;
};

// One dispatch_apply on a global queue: the iterations are taken by index, by the calling
// thread and by helpers on the pool, and the caller waits until every iteration has run.
struct ConcurrentApply {
    std::size_t iterations;
    const std::function<void(std::size_t)>* block;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable allDone;
    std::size_t done = 0;

    // A helper that starts after the last iteration was taken finds nothing to do; the block is
    // only called for an index taken before the caller can return.
    void runIterations() {
        for (std::size_t index = next++; index < iterations; index = next++) {
            // An iteration that throws still counts as run, or the caller would wait for ever.
            zkv::dispatch::runGuarded([&] { (*block)(index); });
            std::lock_guard lock(mutex);
            if (++done == iterations) {
                allDone.notify_all();
            }
        }
    }
};

void applyConcurrently(std::size_t iterations, const GlobalQueue& queue,
                       const std::function<void(std::size_t)>& block) {
    auto apply = std::make_shared<ConcurrentApply>();
    apply->iterations = iterations;
    apply->block = &block;
    std::size_t helpers = std::min(iterations - 1, zkv::dispatch::ThreadPool::shared().threadCount());
    for (std::size_t i = 0; i < helpers; ++i) {
        zkv::dispatch::ThreadPool::shared().submit(queue.priority(), [apply] { apply->runIterations(); });
    }
    apply->runIterations();
    std::unique_lock lock(apply->mutex);
    apply->allDone.wait(lock, [&] { return apply->done == iterations; });
}

} // namespace

dispatch_queue_t dispatch_get_global_queue(long identifier, unsigned long flags) {
    assert(flags == 0);
    (void)flags;
    static GlobalQueue* const queues[] = {
        new GlobalQueue(QOS_CLASS_USER_INTERACTIVE), new GlobalQueue(QOS_CLASS_USER_INITIATED),
        new GlobalQueue(QOS_CLASS_DEFAULT),          new GlobalQueue(QOS_CLASS_UTILITY),
        new GlobalQueue(QOS_CLASS_BACKGROUND),
    };
    for (GlobalQueue* queue : queues) {
        if (static_cast<long>(queue->priority()) == identifier) {
            return queue;
        }
    }
    return queues[2];
}

dispatch_queue_t dispatch_get_main_queue() {
    return &zkv::dispatch::MainQueue::shared();
}

void dispatch_async(dispatch_queue_t queue, dispatch_block_t block) {
    queue->async(std::move(block));
}

void dispatch_apply(std::size_t iterations, dispatch_queue_t queue,
                    const std::function<void(std::size_t)>& block) {
    if (iterations == 0) {
        return;
    }
    if (queue->isSerial()) {
        for (std::size_t index = 0; index < iterations; ++index) {
            block(index);
        }
        return;
    }
    applyConcurrently(iterations, static_cast<const GlobalQueue&>(*queue), block);
}

void dispatch_once(dispatch_once_t* predicate, const dispatch_block_t& block) {
    std::call_once(*predicate, block);
}

dispatch_group_t dispatch_group_create() {
    return std::make_shared<dispatch_group_s>();
}

void dispatch_group_enter(const dispatch_group_t& group) {
    group->enter();
}

void dispatch_group_leave(const dispatch_group_t& group) {
    group->leave();
}

void dispatch_group_async(const dispatch_group_t& group, dispatch_queue_t queue, dispatch_block_t block) {
    group->enter();
    queue->async([group, block = std::move(block)] {
        zkv::dispatch::runGuarded(block);
        group->leave();
    });
}

void dispatch_group_notify(const dispatch_group_t& group, dispatch_queue_t queue, dispatch_block_t block) {
    group->notify(queue, std::move(block));
}

void dispatch_group_wait(const dispatch_group_t& group) {
    group->wait();
}

namespace zkv::dispatch {

namespace {

thread_local bool worksForMainThread = false;

} // namespace

bool isMainThread() {
    // A system call once per thread: a thread's own answer never changes.
    thread_local const bool isMain = ::gettid() == ::getpid();
    return isMain || worksForMainThread;
}

LentMainThread::LentMainThread() {
    assert(!isMainThread() && "the main thread is lent to another thread, not to itself");
    worksForMainThread = true;
}

LentMainThread::~LentMainThread() {
    worksForMainThread = false;
}

void setMainQueueWakeup(std::function<void()> wakeup) {
    MainQueue::shared().setWakeup(std::move(wakeup));
}

void drainMainQueue() {
    MainQueue::shared().drain();
}

bool runMainQueueUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return MainQueue::shared().runUntil(condition, timeout);
}

} // namespace zkv::dispatch
