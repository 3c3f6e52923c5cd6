// The Grand Central Dispatch calls the application uses: global queues on one shared thread
// pool, the main queue, groups, concurrent iteration and one-time initialisation.
//
//   dispatch_group_t group = dispatch_group_create();
//   dispatch_group_async(group, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [] { work(); });
//   dispatch_group_notify(group, dispatch_get_main_queue(), [] { finished(); });
//
// The main thread is the process's initial thread, the one that runs main(): the main queue's
// blocks run there, one after another in the order they were submitted. Something on that
// thread must drain the queue: the application's event loop (see setMainQueueWakeup), or a test
// with runMainQueueUntil.
//
// A block that throws ends only itself: its queue writes one line on standard error
// ("dispatch: a block failed: " and what it threw) and goes on; a group member still leaves, and
// a dispatch_apply iteration still counts as run.
#pragma once

#include <cassert>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

using dispatch_block_t = std::function<void()>;

// Quality-of-service classes; a higher class runs first when the pool is busy.
enum qos_class_t : unsigned {
    QOS_CLASS_USER_INTERACTIVE = 0x21,
    QOS_CLASS_USER_INITIATED = 0x19,
    QOS_CLASS_DEFAULT = 0x15,
    QOS_CLASS_UTILITY = 0x11,
    QOS_CLASS_BACKGROUND = 0x09,
};

struct dispatch_queue_s;
using dispatch_queue_t = dispatch_queue_s*;

struct dispatch_group_s;
using dispatch_group_t = std::shared_ptr<dispatch_group_s>;

using dispatch_once_t = std::once_flag;

// The concurrent queue of that class (an unknown class gives the default one); `flags` must be 0.
// Every global queue shares one pool of threads, one per core; a block of a higher class than all
// the running ones gets a thread at once (as a cancel does while every core converts photos).
dispatch_queue_t dispatch_get_global_queue(long identifier, unsigned long flags);
// The serial queue of the main thread.
dispatch_queue_t dispatch_get_main_queue();

// Submits `block` and returns at once.
void dispatch_async(dispatch_queue_t queue, dispatch_block_t block);

// Runs block(0) … block(iterations - 1) and returns when all have run. On a global queue the
// iterations run at the same time on the pool and on the calling thread, which takes part, so
// calling it from a pool thread cannot deadlock; on the main queue they run in order on the caller.
void dispatch_apply(std::size_t iterations, dispatch_queue_t queue,
                    const std::function<void(std::size_t)>& block);

// Runs `block` once in the process for each `predicate`; callers that come meanwhile wait for it.
void dispatch_once(dispatch_once_t* predicate, const dispatch_block_t& block);

dispatch_group_t dispatch_group_create();
void dispatch_group_enter(const dispatch_group_t& group);
// Every leave matches an earlier enter; one more is a programming error.
void dispatch_group_leave(const dispatch_group_t& group);
// Submits `block` as a member of the group: the group holds an entry until the block has run.
void dispatch_group_async(const dispatch_group_t& group, dispatch_queue_t queue, dispatch_block_t block);
// Submits `block` to `queue` once the group is empty: at once when it is empty now, otherwise
// when its last member leaves. On the main queue the block stands behind everything the members
// submitted there before they left.
void dispatch_group_notify(const dispatch_group_t& group, dispatch_queue_t queue, dispatch_block_t block);
// Blocks the caller until the group is empty, however long that takes: nothing here waits for a
// limited time.
void dispatch_group_wait(const dispatch_group_t& group);

namespace zkv::dispatch {

// Whether the calling thread is the main thread (the process's initial thread), or works for
// it under a `LentMainThread`.
bool isMainThread();

// While one lives on a thread, that thread counts as the main thread: the main thread hands it
// work that must run elsewhere (a frame painted on the window system's own thread) and waits,
// blocked, until it is done, so the two never run main-thread work at once. The waiting must
// be a synchronisation the lent thread's start and end happen after and before.
class LentMainThread {
public:
    LentMainThread();
    ~LentMainThread();
    LentMainThread(const LentMainThread&) = delete;
    LentMainThread& operator=(const LentMainThread&) = delete;
};

// Layers, views, transactions and the display link belong to the main thread: their entries
// call this, which asserts in debug builds and is nothing in release builds.
inline void assertMainThread() {
    assert(isMainThread() && "user-interface work must run on the main thread");
}

// Installs the event loop's wake-up: called, from any thread, whenever the main queue gets work
// while it was empty, and after a drain that left work behind. The call should make the event
// loop run drainMainQueue() on the main thread soon; it must not block. Called at once when work
// is already waiting. Pass nullptr to uninstall.
void setMainQueueWakeup(std::function<void()> wakeup);

// Runs, on the main thread, the blocks that wait in the main queue now; blocks that they submit
// wait for the next drain.
void drainMainQueue();

// For tests and programs without an event loop: runs the main queue's blocks on the main thread,
// one at a time, until `condition` holds (checked before each block, and every few milliseconds
// while none comes) or `timeout` has passed.
// Returns whether the condition holds.
bool runMainQueueUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

} // namespace zkv::dispatch
