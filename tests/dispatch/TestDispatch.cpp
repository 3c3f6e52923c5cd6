/*
 * Tests the shared ThreadPool and the dispatch calls built on it: dispatch_apply from the main
 * thread, from pool threads and on the main queue, dispatch_once under contention, the global
 * queues per QoS class, and lending main-thread status to another thread. PoolGate makes start
 * order observable. It fills every pool thread with a spinning block, lets the test queue work
 * behind them, then releases threads one ticket at a time. While the main thread waits for pool
 * work, it pumps the main queue with runMainQueueUntil.
 */
#include "platform/dispatch/ThreadPool.h"
#include "platform/dispatch/dispatch.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using zkv::dispatch::runMainQueueUntil;

std::size_t poolSize() {
    return zkv::dispatch::ThreadPool::shared().threadCount();
}

// Holds every pool thread until let go, so that the order in which waiting blocks start shows:
// with one thread let go, the waiting blocks run one by one in the order the pool takes them.
class PoolGate {
public:
    explicit PoolGate(unsigned priority) {
        // Submits one holding block per pool thread, then spins until all have arrived, so no
        // thread is free when the constructor returns.
        for (std::size_t i = 0; i < poolSize(); ++i) {
            zkv::dispatch::ThreadPool::shared().submit(priority, [this] {
                ++arrived_;
                for (;;) {
                    int tickets = tickets_;
                    // Each successful exchange takes exactly one ticket, so letOneGo frees exactly
                    // one thread; the weak exchange may fail spuriously, and the loop simply
                    // retries.
                    if (tickets > 0 && tickets_.compare_exchange_weak(tickets, tickets - 1)) {
                        ++left_;
                        return;
                    }
                    std::this_thread::yield();
                }
            });
        }
        while (arrived_ < poolSize()) {
            std::this_thread::yield();
        }
    }
    // Lets every thread go and waits until none still looks at the gate.
    ~PoolGate() {
        // Issues one ticket per thread and waits until every block has left, so none reads the
        // gate's atomics after they are destroyed.
        tickets_ += static_cast<int>(poolSize());
        while (left_ < poolSize()) {
            std::this_thread::yield();
        }
    }

    void letOneGo() { ++tickets_; }

private:
    std::atomic<std::size_t> arrived_{0};
    std::atomic<std::size_t> left_{0};
    std::atomic<int> tickets_{0};
};

TEST(DispatchApplyTest, FromTheMainThreadEveryIterationRunsOnceBeforeItReturns) {
    for (std::size_t iterations : {1u, 2u, 7u, 1000u}) {
        // Atomic counters, because iterations run on several threads at once.
        std::vector<std::atomic<int>> runs(iterations);
        dispatch_apply(iterations, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0),
                       [&](std::size_t index) { ++runs[index]; });
        for (std::size_t i = 0; i < iterations; ++i) {
            EXPECT_EQ(runs[i], 1) << iterations << " iterations, index " << i;
        }
    }
    // With zero iterations the block must never be called.
    dispatch_apply(0, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [](std::size_t) { FAIL(); });
}

TEST(DispatchApplyTest, ReturnsOnlyOnceTheIterationsOnPoolThreadsHaveFinished) {
    // The calling thread's iterations are short, long enough for the helpers to start; the pool's are slow.
    std::atomic<int> finished{0};
    std::atomic<int> onThePool{0};
    dispatch_apply(8, dispatch_get_global_queue(QOS_CLASS_DEFAULT, 0), [&](std::size_t) {
        if (zkv::dispatch::isMainThread()) {
            // The caller's short iterations leave the helpers time to claim some of the eight,
            // which the onThePool check confirms.
            std::this_thread::sleep_for(5ms);
        } else {
            ++onThePool;
            std::this_thread::sleep_for(40ms);
        }
        ++finished;
    });
    EXPECT_EQ(finished, 8);
    EXPECT_GT(onThePool, 0) << "no iteration ran on the pool: the test showed nothing";
}

TEST(DispatchApplyTest, IterationsRunAtTheSameTime) {
    // Two iterations that each wait for the other can only both finish when they run together.
    std::atomic<int> arrived{0};
    std::atomic<bool> bothMet{true};
    dispatch_apply(2, dispatch_get_global_queue(QOS_CLASS_DEFAULT, 0), [&](std::size_t) {
        ++arrived;
        // The 10 s deadline turns a serial run into a failed check instead of a hang.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (arrived < 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        if (arrived < 2) {
            bothMet = false;
        }
    });
    EXPECT_TRUE(bothMet);
}

TEST(DispatchApplyTest, FromEveryPoolThreadAtOnceWithoutDeadlock) {
    // Every pool thread calls dispatch_apply, so no helper can start: the callers do the work.
    const std::size_t callers = poolSize() * 2;
    std::atomic<std::size_t> finishedCallers{0};
    std::atomic<std::size_t> iterationsRun{0};
    for (std::size_t c = 0; c < callers; ++c) {
        dispatch_async(dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&] {
            std::atomic<int> local{0};
            dispatch_apply(100, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&](std::size_t) {
                ++local;
                ++iterationsRun;
            });
            EXPECT_EQ(local, 100);
            ++finishedCallers;
        });
    }
    EXPECT_TRUE(runMainQueueUntil([&] { return finishedCallers == callers; }, 20s));
    EXPECT_EQ(iterationsRun, callers * 100);
}

TEST(DispatchApplyTest, OnTheMainQueueIterationsRunInOrderOnTheCaller) {
    std::vector<std::size_t> order;
    dispatch_apply(5, dispatch_get_main_queue(), [&](std::size_t index) {
        // On the main queue every iteration runs on the caller, in index order 0 through 4.
        EXPECT_TRUE(zkv::dispatch::isMainThread());
        order.push_back(index);
    });
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

TEST(DispatchOnceTest, RunsOnceAndLateCallersWaitForIt) {
    auto once = std::make_unique<dispatch_once_t>(); // fresh each time the test runs
    std::atomic<int> runs{0};
    std::atomic<bool> finished{false};
    std::atomic<int> sawUnfinished{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&] {
            // All 16 threads spin on `go` so they reach dispatch_once as nearly together as
            // possible.
            while (!go) {
                std::this_thread::yield();
            }
            dispatch_once(once.get(), [&] {
                ++runs;
                std::this_thread::sleep_for(20ms);
                finished = true;
            });
            // A thread that returns before the block has finished would mean dispatch_once let a
            // late caller through early.
            if (!finished) {
                ++sawUnfinished;
            }
        });
    }
    go = true;
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sawUnfinished, 0);
}

TEST(GlobalQueueTest, UnknownClassesGiveTheDefaultQueueAndKnownOnesDiffer) {
    // 12345 is no QoS class, so the call falls back to the default queue.
    EXPECT_EQ(dispatch_get_global_queue(12345, 0), dispatch_get_global_queue(QOS_CLASS_DEFAULT, 0));
    std::set<dispatch_queue_t> queues;
    for (qos_class_t qos : {QOS_CLASS_USER_INTERACTIVE, QOS_CLASS_USER_INITIATED, QOS_CLASS_DEFAULT,
                            QOS_CLASS_UTILITY, QOS_CLASS_BACKGROUND}) {
        queues.insert(dispatch_get_global_queue(qos, 0));
    }
    EXPECT_EQ(queues.size(), 5u);
}

TEST(GlobalQueueTest, HigherClassesStartFirstAndEachClassInSubmissionOrder) {
    constexpr int each = 50;
    std::vector<std::pair<unsigned, int>> started; // touched by the one thread let go only
    std::atomic<int> done{0};
    // The gate holds every thread at the highest class, so all 150 blocks queue up; one freed
    // thread then runs them singly. `started` is therefore touched by one thread at a time.
    PoolGate gate(QOS_CLASS_USER_INTERACTIVE);
    for (int i = 0; i < each; ++i) {
        for (qos_class_t qos : {QOS_CLASS_BACKGROUND, QOS_CLASS_UTILITY, QOS_CLASS_DEFAULT}) {
            dispatch_async(dispatch_get_global_queue(qos, 0), [&, qos, i] {
                started.emplace_back(qos, i);
                ++done;
            });
        }
    }
    gate.letOneGo();
    while (done < 3 * each) {
        std::this_thread::yield();
    }
    std::vector<std::pair<unsigned, int>> expected;
    // Expected: all DEFAULT blocks first, then UTILITY, then BACKGROUND, each class in its 0..49
    // submission order, despite the interleaved submission.
    for (qos_class_t qos : {QOS_CLASS_DEFAULT, QOS_CLASS_UTILITY, QOS_CLASS_BACKGROUND}) {
        for (int i = 0; i < each; ++i) {
            expected.emplace_back(qos, i);
        }
    }
    EXPECT_EQ(started, expected);
}

// The pipelines' cancel: every pool thread busy with a long utility chunk, the flag raised on the
// default queue must not wait for one of them to end. A block of the busy class itself still waits.
TEST(GlobalQueueTest, AHigherClassDoesNotWaitForEveryThreadBusyWithALowerOne) {
    std::atomic<bool> raised{false};
    std::atomic<bool> sameClassRan{false};
    {
        // Every pool thread stays held by a utility block until the gate is destroyed at the end
        // of this scope.
        PoolGate gate(QOS_CLASS_UTILITY);
        dispatch_async(dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&] { sameClassRan = true; });
        dispatch_async(dispatch_get_global_queue(QOS_CLASS_DEFAULT, 0), [&] { raised = true; });
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!raised && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(raised);
        // A 20 ms pause gives the utility block a chance to show itself wrongly before the check.
        std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(sameClassRan);
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!sameClassRan && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(sameClassRan);
}

TEST(LentMainThreadTest, TheBorrowingThreadCountsAsMainOnlyWhileItHoldsTheLoan) {
    bool before = true;
    bool during = false;
    bool after = true;
    std::thread([&] {
        before = zkv::dispatch::isMainThread();
        {
            // For as long as `lent` lives, this thread counts as main and assertMainThread passes;
            // the real main thread still counts as main afterwards.
            zkv::dispatch::LentMainThread lent;
            during = zkv::dispatch::isMainThread();
            zkv::dispatch::assertMainThread();
        }
        after = zkv::dispatch::isMainThread();
    }).join();
    EXPECT_FALSE(before);
    EXPECT_TRUE(during);
    EXPECT_FALSE(after);
    EXPECT_TRUE(zkv::dispatch::isMainThread());
}

} // namespace
