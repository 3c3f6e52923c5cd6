/*
 * Tests how ThreadPool copes when thread starts fail. FailingStarter hands the pool a starter that
 * launches detached threads for a fixed number of calls and then throws the system's "try again"
 * error. With no thread available, a block runs on the submitting thread. With fewer threads than
 * asked for, blocks wait for the threads that did start. An urgent block whose extra thread fails
 * waits for a running one. Each pool and its starter are kept in a list that is never freed.
 */
#include "platform/dispatch/ThreadPool.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using zkv::dispatch::ThreadPool;

// Starts real threads for the first `successes` calls, then fails as the system does when it
// is out of threads.
class FailingStarter {
public:
    explicit FailingStarter(int successes) : successes_(successes) {}

    ThreadPool::ThreadStarter starter() {
        // Captures `this`, so the FailingStarter must outlive the pool; FailingPool keeps them
        // together, and poolWith never frees either.
        return [this](std::function<void()> work) {
            ++attempts;
            // Post-decrement: with successes 1 the first call sees 1 and starts a thread, and the
            // second sees 0 and throws; with 0 even the first throws.
            if (successes_-- <= 0) {
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            }
            std::thread(std::move(work)).detach();
        };
    }

    std::atomic<int> attempts{0};

private:
    std::atomic<int> successes_;
};

// A pool of a test and its starter live until the process ends, as its threads do.
struct FailingPool {
    FailingStarter starter;
    ThreadPool pool;
    // `starter` is declared before `pool`, so it is built first and its lambda can be handed to
    // the pool.
    FailingPool(std::size_t threadCount, int successes)
        : starter(successes), pool(threadCount, starter.starter()) {}
};

FailingPool& poolWith(std::size_t threadCount, int successes) {
    // The list is heap-allocated and never deleted, so no pool is destroyed while its detached
    // threads still run.
    static std::vector<std::unique_ptr<FailingPool>>* pools = new std::vector<std::unique_ptr<FailingPool>>();
    pools->push_back(std::make_unique<FailingPool>(threadCount, successes));
    return *pools->back();
}

bool waitFor(const std::function<bool()>& condition) {
    // Polls for up to 10 s and reports false rather than hanging.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

TEST(ThreadPoolTest, WithNoThreadToBeHadABlockRunsOnTheSubmittingThread) {
    auto& [starter, pool] = poolWith(4, 0);
    std::thread::id ranOn;
    EXPECT_NO_THROW(pool.submit(QOS_CLASS_DEFAULT, [&] { ranOn = std::this_thread::get_id(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(pool.liveThreads(), 0u);
    EXPECT_EQ(pool.idleThreads(), 0u);
    // Every submission tries again.
    int before = starter.attempts;
    pool.submit(QOS_CLASS_DEFAULT, [] {});
    EXPECT_GT(starter.attempts, before);
}

TEST(ThreadPoolTest, BlocksWaitForTheThreadsThatStartedWhenMoreFailToStart) {
    ThreadPool& pool = poolWith(4, 1).pool;
    constexpr int blocks = 20;
    std::atomic<int> ran{0};
    std::atomic<int> offCaller{0};
    auto caller = std::this_thread::get_id();
    for (int i = 0; i < blocks; ++i) {
        pool.submit(QOS_CLASS_DEFAULT, [&] {
            offCaller += std::this_thread::get_id() != caller ? 1 : 0;
            ++ran;
        });
    }
    ASSERT_TRUE(waitFor([&] { return ran == blocks; }));
    EXPECT_EQ(offCaller, blocks);
    // Twenty blocks, yet only the one started thread lives, and every block ran on it rather than
    // on the caller.
    EXPECT_EQ(pool.liveThreads(), 1u);
    ASSERT_TRUE(waitFor([&] { return pool.idleThreads() == 1; }));
}

TEST(ThreadPoolTest, AnUrgentBlockWhoseExtraThreadFailsWaitsForARunningOne) {
    // One thread, and only one start succeeds, so the urgent block's extra start must fail.
    ThreadPool& pool = poolWith(1, 1).pool;
    std::latch started(1);
    std::atomic<bool> release{false};
    pool.submit(QOS_CLASS_UTILITY, [&] {
        started.count_down();
        while (!release) {
            std::this_thread::yield();
        }
    });
    started.wait();
    std::atomic<bool> urgentRan{false};
    // Outranks the running block, so it asks for a thread of its own; that start fails.
    EXPECT_NO_THROW(pool.submit(QOS_CLASS_USER_INITIATED, [&] { urgentRan = true; }));
    EXPECT_EQ(pool.liveThreads(), 1u);
    EXPECT_FALSE(urgentRan);
    release = true;
    // Once released, the single live thread takes the urgent block.
    ASSERT_TRUE(waitFor([&] { return urgentRan.load(); }));
    ASSERT_TRUE(waitFor([&] { return pool.idleThreads() == 1; }));
    EXPECT_EQ(pool.liveThreads(), 1u);
}

} // namespace
