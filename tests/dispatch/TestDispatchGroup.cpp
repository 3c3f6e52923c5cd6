/*
 * Tests dispatch groups. Notify fires once, after every member, across many groups on two queues.
 * Enter and leave work from other threads, and member blocks hand work to the main queue before
 * leaving. Empty groups notify through the queue rather than inline, a group can be reused after
 * it empties, dispatch_group_wait blocks correctly, and an unmatched leave behaves as the build
 * type dictates. Notify blocks aimed at the main queue run only while the test thread pumps it
 * with runMainQueueUntil.
 */
#include "platform/dispatch/dispatch.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using zkv::dispatch::runMainQueueUntil;

TEST(DispatchGroupTest, NotifyRunsOnceAfterEveryMemberAcrossManyGroups) {
    constexpr int groups = 20;
    constexpr int tasksPerGroup = 250;
    struct Run {
        dispatch_group_t group = dispatch_group_create();
        std::atomic<int> finished{0};
        int seenAtNotify = -1;
        int notifications = 0;
    };
    // The vector is sized once and never grows, so the `&run` references captured by the blocks
    // stay valid; Run holds an atomic and cannot be moved anyway.
    std::vector<Run> runs(groups);
    int notified = 0;
    for (int g = 0; g < groups; ++g) {
        Run& run = runs[g];
        // Even groups use the default queue, odd ones utility.
        dispatch_queue_t queue = dispatch_get_global_queue(g % 2 ? QOS_CLASS_UTILITY : QOS_CLASS_DEFAULT, 0);
        for (int t = 0; t < tasksPerGroup; ++t) {
            dispatch_group_async(run.group, queue, [&run] { ++run.finished; });
        }
        dispatch_group_notify(run.group, dispatch_get_main_queue(), [&run, &notified] {
            EXPECT_TRUE(zkv::dispatch::isMainThread());
            // Must read 250: a notify that fired before the last member finished would record
            // less.
            run.seenAtNotify = run.finished;
            ++run.notifications;
            ++notified;
        });
    }
    ASSERT_TRUE(runMainQueueUntil([&] { return notified == groups; }, 20s));
    // Let anything that would wrongly come later show itself.
    runMainQueueUntil([] { return false; }, 50ms);
    for (const Run& run : runs) {
        EXPECT_EQ(run.seenAtNotify, tasksPerGroup);
        EXPECT_EQ(run.notifications, 1);
    }
}

TEST(DispatchGroupTest, NotifyWaitsForEveryLeaveFromOtherThreads) {
    constexpr int members = 1000;
    auto group = dispatch_group_create();
    std::atomic<int> left{0};
    for (int i = 0; i < members; ++i) {
        // All 1000 enters happen before notify is set, so the group is never empty until the last
        // leave.
        dispatch_group_enter(group);
    }
    bool notified = false;
    int leftAtNotify = -1;
    dispatch_group_notify(group, dispatch_get_main_queue(), [&] {
        leftAtNotify = left;
        notified = true;
    });
    for (int i = 0; i < members; ++i) {
        // `group` is captured by value; each block leaves once, after bumping `left`.
        dispatch_async(dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&, group] {
            ++left;
            dispatch_group_leave(group);
        });
    }
    ASSERT_TRUE(runMainQueueUntil([&] { return notified; }, 20s));
    EXPECT_EQ(leftAtNotify, members);
}

// The pipelines' shape: each chunk enters the group, runs as a member of it, hands its ticks to
// the main queue and leaves; the completion on the main queue must see every tick.
TEST(DispatchGroupTest, TicksHandedOverBeforeLeavingRunBeforeTheCompletion) {
    constexpr std::size_t chunks = 40;
    constexpr int ticksPerChunk = 25;
    // Twenty rounds make a race between the ticks and the completion more likely to show.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto group = dispatch_group_create();
        int ticks = 0;
        int ticksAtCompletion = -1;
        bool completed = false;
        dispatch_apply(chunks, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&](std::size_t) {
            // This enter runs on the apply thread before the member block is queued, so the group
            // cannot empty while the block is still being submitted.
            dispatch_group_enter(group);
            dispatch_group_async(group, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&ticks, group] {
                for (int i = 0; i < ticksPerChunk; ++i) {
                    // The ticks are queued on the main queue before the leave, so a completion
                    // queued by the last leave lands behind all 40 × 25 = 1000 of them.
                    dispatch_async(dispatch_get_main_queue(), [&ticks] { ++ticks; });
                }
                dispatch_group_leave(group);
            });
        });
        dispatch_group_notify(group, dispatch_get_main_queue(), [&] {
            ticksAtCompletion = ticks;
            completed = true;
        });
        ASSERT_TRUE(runMainQueueUntil([&] { return completed; }, 20s));
        EXPECT_EQ(ticksAtCompletion, static_cast<int>(chunks) * ticksPerChunk);
    }
}

TEST(DispatchGroupTest, NotifyOnAnEmptyGroupIsSubmittedAtOnce) {
    auto group = dispatch_group_create();
    bool notified = false;
    dispatch_group_notify(group, dispatch_get_main_queue(), [&] { notified = true; });
    // Notify queues the block without running it, so it runs only when the queue is pumped.
    EXPECT_FALSE(notified); // submitted, not run inside the call
    EXPECT_TRUE(runMainQueueUntil([&] { return notified; }, 5s));
}

TEST(DispatchGroupTest, AGroupCanBeUsedAgainAfterItEmptied) {
    auto group = dispatch_group_create();
    int first = 0;
    int second = 0;
    dispatch_group_enter(group);
    // First cycle: one enter, a notify, and the matching leave.
    dispatch_group_notify(group, dispatch_get_main_queue(), [&] { ++first; });
    dispatch_group_leave(group);
    ASSERT_TRUE(runMainQueueUntil([&] { return first == 1; }, 5s));

    dispatch_group_enter(group);
    dispatch_group_notify(group, dispatch_get_main_queue(), [&] { ++second; });
    dispatch_group_leave(group);
    ASSERT_TRUE(runMainQueueUntil([&] { return second == 1; }, 5s));
    runMainQueueUntil([] { return false; }, 20ms);
    // Reaching `second` must not fire the first cycle's notify again.
    EXPECT_EQ(first, 1);
}

TEST(DispatchGroupTest, NotifyOnAGlobalQueue) {
    auto group = dispatch_group_create();
    std::atomic<int> finished{0};
    std::atomic<int> seen{-1};
    for (int i = 0; i < 100; ++i) {
        dispatch_group_async(group, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&] { ++finished; });
    }
    dispatch_group_notify(group, dispatch_get_global_queue(QOS_CLASS_DEFAULT, 0),
                          [&] { seen = finished.load(); });
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (seen == -1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(seen, 100);
}

// A wait returns once every member has left, with what they did done, and not before.
TEST(DispatchGroupTest, WaitReturnsWhenTheLastMemberHasLeft) {
    auto group = dispatch_group_create();
    // An empty group returns at once.
    dispatch_group_wait(group); // an empty group: at once
    constexpr int members = 200;
    std::atomic<int> finished{0};
    for (int i = 0; i < members; ++i) {
        // Each member sleeps 100 µs, so an early return from the wait would leave `finished` short
        // of 200.
        dispatch_group_async(group, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&finished] {
            std::this_thread::sleep_for(100us);
            ++finished;
        });
    }
    dispatch_group_wait(group);
    EXPECT_EQ(finished, members);
}

#ifdef NDEBUG
TEST(DispatchGroupTest, AnUnmatchedLeaveIsIgnoredInRelease) {
    auto group = dispatch_group_create();
    testing::internal::CaptureStderr();
    dispatch_group_leave(group);
    // A release build prints this line and ignores the leave, so the count never drops below zero.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "dispatch_group_leave without a matching enter\n");
    // The group still counts right afterwards.
    bool notified = false;
    dispatch_group_enter(group);
    dispatch_group_notify(group, dispatch_get_main_queue(), [&] { notified = true; });
    // After one enter the group is not empty, so the notify must not fire within 20 ms.
    EXPECT_FALSE(runMainQueueUntil([&] { return notified; }, 20ms));
    dispatch_group_leave(group);
    EXPECT_TRUE(runMainQueueUntil([&] { return notified; }, 5s));
}
#else
TEST(DispatchGroupDeathTest, AnUnmatchedLeaveStopsADebugBuild) {
    // The threadsafe style re-executes the test binary for the death test, which matters because
    // pool threads already exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(dispatch_group_leave(dispatch_group_create()), "without a matching enter");
}
#endif

} // namespace
