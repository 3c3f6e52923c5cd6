/*
 * Tests dispatch_after against a clock that the fixture moves by hand, and checks dispatch_time's
 * arithmetic. SetUp installs a clock that reads the fixture's `seconds` field. advance() raises
 * that field and reports the move to dispatch. runMainQueue() then turns the main queue until a
 * marker block runs, so anything queued ahead of the marker, including blocks that just came due,
 * has run. TearDown removes the clock and gives the main queue a short final turn.
 */
#include "platform/dispatch/dispatch.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using zkv::dispatch::runMainQueueUntil;

// dispatch_after on a hand-moved clock, as the animation clock's manual time drives it.
class ManualClockTest : public testing::Test {
protected:
    void SetUp() override {
        // The lambda captures `this`, so the clock always reads the current field; TearDown swaps
        // it for nullptr before the fixture goes away.
        zkv::dispatch::setManualClock([this] { return seconds; });
    }
    void TearDown() override {
        zkv::dispatch::setManualClock(nullptr);
        // The condition never holds, so this simply turns the queue for 1 ms and gives up, running
        // whatever the test left behind.
        runMainQueueUntil([] { return false; }, 1ms);
    }

    void advance(double by) {
        seconds += by;
        // Moving `seconds` alone is not enough: the tests expect due blocks to be queued only
        // after this notification.
        zkv::dispatch::manualClockDidAdvance();
    }
    // Runs what the main queue holds now.
    static void runMainQueue() {
        bool reached = false;
        // The marker joins the back of the queue, so when it has run, everything the queue held
        // before it has run too.
        dispatch_async(dispatch_get_main_queue(), [&] { reached = true; });
        ASSERT_TRUE(runMainQueueUntil([&] { return reached; }, 5s));
    }

    double seconds = 50;
};

dispatch_time_t inSeconds(double seconds) {
    // The fraction is truncated to whole nanoseconds: 0.2 becomes 200,000,000 ns after now.
    return dispatch_time(DISPATCH_TIME_NOW, static_cast<std::int64_t>(seconds * NSEC_PER_SEC));
}

TEST_F(ManualClockTest, MainQueueBlocksComeDueInTheOrderOfTheirTimes) {
    std::vector<std::string> ran;
    auto record = [&ran](std::string what) {
        return [&ran, what] {
            ran.push_back(what);
        };
    };
    // The blocks are submitted out of time order, and two share one time, to show that due time
    // sorts them and submission order breaks the tie.
    dispatch_after(inSeconds(0.5), dispatch_get_main_queue(), record("half a second"));
    dispatch_after(inSeconds(0.2), dispatch_get_main_queue(), record("a fifth"));
    dispatch_after(inSeconds(0.2), dispatch_get_main_queue(), record("a fifth, later"));
    dispatch_after(DISPATCH_TIME_FOREVER, dispatch_get_main_queue(), record("never"));
    dispatch_after(DISPATCH_TIME_NOW, dispatch_get_main_queue(), record("now"));

    // Only the DISPATCH_TIME_NOW block is due without moving the clock; the FOREVER block never
    // comes due.
    runMainQueue();
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    // At 0.19 s neither 0.2 s block is due; the next 0.01 s reaches both together.
    advance(0.19);
    runMainQueue();
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    advance(0.01);
    runMainQueue();
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "a fifth", "a fifth, later"}));
    advance(10);
    runMainQueue();
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "a fifth", "a fifth, later", "half a second"}));
}

TEST_F(ManualClockTest, ADueBlockWaitsBehindWhatTheMainQueueAlreadyHolds) {
    std::vector<std::string> ran;
    dispatch_after(inSeconds(1), dispatch_get_main_queue(), [&] { ran.push_back("delayed"); });
    // The queued block already waits in the queue when advance(1) makes the delayed one due, so it
    // runs first.
    dispatch_async(dispatch_get_main_queue(), [&] { ran.push_back("queued"); });
    advance(1);
    runMainQueue();
    EXPECT_EQ(ran, (std::vector<std::string>{"queued", "delayed"}));
}

TEST_F(ManualClockTest, GlobalQueuesTakeDelayedBlocksToo) {
    std::atomic<bool> ran{false};
    dispatch_after(inSeconds(2), dispatch_get_global_queue(QOS_CLASS_UTILITY, 0), [&] { ran = true; });
    advance(1);
    // One second of two has passed, so the pool has not been given the block yet.
    EXPECT_FALSE(ran);
    advance(1);
    // The block runs on a pool thread, hence the atomic flag; the main thread only polls while
    // pumping.
    EXPECT_TRUE(runMainQueueUntil([&] { return ran.load(); }, 5s));
}

TEST_F(ManualClockTest, SwitchingTheClockForgetsTheBlocksThatWait) {
    bool ran = false;
    dispatch_after(inSeconds(1), dispatch_get_main_queue(), [&] { ran = true; });
    // Any clock switch, even back to an equivalent one, drops the pending block, so five seconds
    // later it still has not run.
    zkv::dispatch::setManualClock([] { return 0.0; });
    zkv::dispatch::setManualClock([this] { return seconds; });
    advance(5);
    runMainQueue();
    EXPECT_FALSE(ran);
}

TEST(DispatchTimeTest, CountsFromNowOrAGivenTimeAndNeverWraps) {
    EXPECT_EQ(dispatch_time(1000, 500), 1500u);
    EXPECT_EQ(dispatch_time(1000, -400), 600u);
    // The result is clamped to 1 because 0 would read as DISPATCH_TIME_NOW.
    EXPECT_EQ(dispatch_time(1000, -5000), 1u); // not "now", not a wrap into the far future
    EXPECT_EQ(dispatch_time(DISPATCH_TIME_FOREVER, -5), DISPATCH_TIME_FOREVER);
    // Adding past FOREVER saturates below it, so a finite time never turns into "never".
    EXPECT_LT(dispatch_time(DISPATCH_TIME_FOREVER - 10, 100), DISPATCH_TIME_FOREVER);
    EXPECT_GT(dispatch_time(DISPATCH_TIME_NOW, 0), 0u);
}

TEST(DispatchAfterTest, OnTheSystemClockABlockRunsNoSoonerThanItsTime) {
    auto start = std::chrono::steady_clock::now();
    bool ran = false;
    // No manual clock is installed here, so this waits 30 ms of real time.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 30 * static_cast<std::int64_t>(NSEC_PER_MSEC)),
                   dispatch_get_main_queue(), [&] { ran = true; });
    ASSERT_TRUE(runMainQueueUntil([&] { return ran; }, 10s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

} // namespace
