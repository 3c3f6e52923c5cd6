// A block that throws ends only itself: one line on standard error, the queue goes on, and a group
// still sees the block leave. Without this the exception would leave the thread and end the process.
#include "platform/dispatch/ThreadPool.h"
#include "platform/dispatch/dispatch.h"

#include <atomic>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using zkv::dispatch::runMainQueueUntil;

std::size_t lineCount(const std::string& text, const std::string& line) {
    std::size_t count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ThrowingBlockTest, AGroupMemberThatThrowsStillLeavesAndLaterBlocksRun) {
    // More throwing blocks than the pool has threads: a thread that died with its block would be missed.
    const std::size_t throwing = 2 * zkv::dispatch::ThreadPool::shared().threadCount();
    testing::internal::CaptureStderr();
    dispatch_group_t group = dispatch_group_create();
    for (std::size_t i = 0; i < throwing; ++i) {
        dispatch_group_async(group, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0),
                             [] { throw std::bad_alloc(); });
    }
    std::atomic<bool> notified = false;
    dispatch_group_notify(group, dispatch_get_main_queue(), [&] { notified = true; });
    ASSERT_TRUE(runMainQueueUntil([&] { return notified.load(); }, 10s)) << "the group never emptied";

    std::atomic<int> later = 0;
    for (int i = 0; i < 4; ++i) {
        dispatch_async(dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&] { ++later; });
    }
    EXPECT_TRUE(runMainQueueUntil([&] { return later == 4; }, 10s));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(printed, "dispatch: a block failed: std::bad_alloc\n"), throwing) << printed;
}

TEST(ThrowingBlockTest, APoolThreadGoesOnWithTheNextBlockAfterOneThrows) {
    // One thread, living as long as the process: the blocks run one after another on it.
    static auto* pool = new zkv::dispatch::ThreadPool(
        1, [](std::function<void()> work) { std::thread(std::move(work)).detach(); });
    testing::internal::CaptureStderr();
    std::atomic<bool> after = false;
    pool->submit(QOS_CLASS_DEFAULT, [] { throw 42; });
    pool->submit(QOS_CLASS_DEFAULT, [] { throw std::runtime_error("gone"); });
    pool->submit(QOS_CLASS_DEFAULT, [&] { after = true; });
    ASSERT_TRUE(runMainQueueUntil([&] { return after.load(); }, 10s));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dispatch: a block failed\ndispatch: a block failed: gone\n");
}

TEST(ThrowingBlockTest, AMainQueueBlockThatThrowsLetsTheNextOneRun) {
    testing::internal::CaptureStderr();
    bool next = false;
    dispatch_async(dispatch_get_main_queue(), [] { throw std::runtime_error("main"); });
    dispatch_async(dispatch_get_main_queue(), [&] { next = true; });
    EXPECT_TRUE(runMainQueueUntil([&] { return next; }, 5s));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "dispatch: a block failed: main\n");
}

TEST(ThrowingBlockTest, AnIterationThatThrowsCountsAsRunAndTheOthersRun) {
    testing::internal::CaptureStderr();
    std::atomic<int> ran = 0;
    dispatch_apply(50, dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&](std::size_t index) {
        if (index == 7) {
            throw std::runtime_error("iteration");
        }
        ++ran;
    });
    EXPECT_EQ(ran, 49);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "dispatch: a block failed: iteration\n");
}

} // namespace
