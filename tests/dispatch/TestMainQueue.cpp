#include "platform/dispatch/dispatch.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using zkv::dispatch::runMainQueueUntil;

// Runs whatever earlier tests left in the main queue, so that each test starts with it empty.
class MainQueueTest : public testing::Test {
protected:
    void SetUp() override { emptyMainQueue(); }
    void TearDown() override {
        zkv::dispatch::setMainQueueWakeup(nullptr);
        emptyMainQueue();
    }

    static void emptyMainQueue() {
        bool reached = false;
        dispatch_async(dispatch_get_main_queue(), [&] { reached = true; });
        ASSERT_TRUE(runMainQueueUntil([&] { return reached; }, 5s));
    }
};

TEST_F(MainQueueTest, BlocksRunOnTheMainThreadInSubmissionOrderPerThread) {
    constexpr int producers = 8;
    constexpr int blocksEach = 500;
    std::vector<std::vector<int>> seen(producers);
    std::atomic<int> offMain{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < blocksEach; ++i) {
                dispatch_async(dispatch_get_main_queue(), [&, p, i] {
                    if (!zkv::dispatch::isMainThread()) {
                        ++offMain;
                    }
                    seen[p].push_back(i);
                });
            }
        });
    }
    int total = 0;
    ASSERT_TRUE(runMainQueueUntil(
        [&] {
            total = 0;
            for (const auto& list : seen) {
                total += static_cast<int>(list.size());
            }
            return total == producers * blocksEach;
        },
        20s));
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(offMain, 0);
    for (const auto& list : seen) {
        std::vector<int> expected(blocksEach);
        for (int i = 0; i < blocksEach; ++i) {
            expected[i] = i;
        }
        EXPECT_EQ(list, expected);
    }
}

TEST_F(MainQueueTest, PumpStopsAsSoonAsTheConditionHolds) {
    std::vector<int> ran;
    for (int i = 0; i < 5; ++i) {
        dispatch_async(dispatch_get_main_queue(), [&ran, i] { ran.push_back(i); });
    }
    EXPECT_TRUE(runMainQueueUntil([&] { return ran.size() == 2; }, 5s));
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    EXPECT_TRUE(runMainQueueUntil([&] { return ran.size() == 5; }, 5s));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(MainQueueTest, PumpGivesUpAfterItsTimeout) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(runMainQueueUntil([] { return false; }, 30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST_F(MainQueueTest, PumpGivesUpEvenWhileBlocksKeepComing) {
    // A block that submits itself again never lets the queue become empty.
    std::function<void()> again;
    std::atomic<bool> stop{false};
    again = [&] {
        if (!stop) {
            dispatch_async(dispatch_get_main_queue(), again);
        }
    };
    dispatch_async(dispatch_get_main_queue(), again);
    EXPECT_FALSE(runMainQueueUntil([] { return false; }, 30ms));
    stop = true;
    emptyMainQueue(); // the last copy of the block still refers to this test's locals
}

TEST_F(MainQueueTest, PumpWaitsForBlocksFromOtherThreads) {
    bool ran = false;
    std::thread later([&] {
        std::this_thread::sleep_for(20ms);
        dispatch_async(dispatch_get_main_queue(), [&] { ran = true; });
    });
    EXPECT_TRUE(runMainQueueUntil([&] { return ran; }, 10s));
    later.join();
}

TEST_F(MainQueueTest, WakeupCalledWhenWorkArrivesAndDrainRunsOnlyWhatWaits) {
    std::atomic<int> wakeups{0};
    zkv::dispatch::setMainQueueWakeup([&] { ++wakeups; });
    EXPECT_EQ(wakeups, 0);

    std::vector<std::string> ran;
    std::thread producer([&] {
        dispatch_async(dispatch_get_main_queue(), [&] {
            ran.push_back("first");
            // Submitted during a drain: waits for the next one, which the wake-up asks for.
            dispatch_async(dispatch_get_main_queue(), [&] { ran.push_back("third"); });
        });
        dispatch_async(dispatch_get_main_queue(), [&] { ran.push_back("second"); });
    });
    producer.join();
    EXPECT_EQ(wakeups, 1); // once: the second block found the queue busy
    zkv::dispatch::drainMainQueue();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_GE(wakeups, 2);
    zkv::dispatch::drainMainQueue();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));
    int settled = wakeups;
    zkv::dispatch::drainMainQueue();
    EXPECT_EQ(wakeups, settled); // nothing waits, nothing to wake for
}

TEST_F(MainQueueTest, InstallingTheWakeupWhileWorkWaitsCallsItAtOnce) {
    bool ran = false;
    dispatch_async(dispatch_get_main_queue(), [&] { ran = true; });
    int wakeups = 0;
    zkv::dispatch::setMainQueueWakeup([&] { ++wakeups; });
    EXPECT_EQ(wakeups, 1);
    zkv::dispatch::drainMainQueue();
    EXPECT_TRUE(ran);
}

TEST_F(MainQueueTest, WakeupMayDrainAtOnceOnTheMainThread) {
    // An event loop that answers the wake-up straight away must not deadlock.
    zkv::dispatch::setMainQueueWakeup([] {
        if (zkv::dispatch::isMainThread()) {
            zkv::dispatch::drainMainQueue();
        }
    });
    int ran = 0;
    dispatch_async(dispatch_get_main_queue(), [&] { ++ran; });
    EXPECT_EQ(ran, 1);
}

// A block that runs a nested loop (a modal dialog, a menu) keeps the queue's turn: the blocks
// after it wait until it returns, whichever way the nested loop turns the queue.
TEST_F(MainQueueTest, ANestedLoopInsideABlockRunsNoLaterBlock) {
    struct NestedLoop {
        const char* name;
        std::function<void()> turn;
    };
    const std::vector<NestedLoop> loops{
        {"drain",
         [] {
             zkv::dispatch::drainMainQueue();
         }},
        {"pump",
         [] {
             runMainQueueUntil([] { return false; }, 10ms);
         }},
    };
    for (const NestedLoop& loop : loops) {
        std::vector<std::string> ran;
        dispatch_async(dispatch_get_main_queue(), [&] {
            ran.push_back("modal begins");
            loop.turn();
            ran.push_back("modal ends");
        });
        dispatch_async(dispatch_get_main_queue(), [&] { ran.push_back("later"); });
        ASSERT_TRUE(runMainQueueUntil([&] { return ran.size() == 3; }, 5s)) << loop.name;
        EXPECT_EQ(ran, (std::vector<std::string>{"modal begins", "modal ends", "later"})) << loop.name;
    }
}

TEST_F(MainQueueTest, ADrainSkippedByANestedLoopAsksForAnotherOnceTheBlockReturns) {
    int wakeups = 0;
    zkv::dispatch::setMainQueueWakeup([&] { ++wakeups; });
    std::vector<std::string> ran;
    int wakeupsInside = 0;
    dispatch_async(dispatch_get_main_queue(), [&] {
        // Submitted while the queue is empty, so the event loop is woken: its nested drain
        // must leave the block for later.
        dispatch_async(dispatch_get_main_queue(), [&] { ran.push_back("later"); });
        zkv::dispatch::drainMainQueue();
        ran.push_back("modal ends");
        wakeupsInside = wakeups;
    });
    zkv::dispatch::drainMainQueue();
    EXPECT_EQ(ran, (std::vector<std::string>{"modal ends"}));
    EXPECT_GT(wakeups, wakeupsInside); // the block left waiting asks for the next drain
    zkv::dispatch::drainMainQueue();
    EXPECT_EQ(ran, (std::vector<std::string>{"modal ends", "later"}));
}

TEST(MainThreadTest, TheTestThreadIsMainAndPoolThreadsAreNot) {
    EXPECT_TRUE(zkv::dispatch::isMainThread());
    std::atomic<int> answer{-1};
    dispatch_async(dispatch_get_global_queue(QOS_CLASS_DEFAULT, 0),
                   [&] { answer = zkv::dispatch::isMainThread() ? 1 : 0; });
    while (answer == -1) {
        std::this_thread::yield();
    }
    EXPECT_EQ(answer, 0);
    bool onThread = true;
    std::thread([&] { onThread = zkv::dispatch::isMainThread(); }).join();
    EXPECT_FALSE(onThread);
}

} // namespace
