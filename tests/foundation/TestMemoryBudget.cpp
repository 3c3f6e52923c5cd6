// The memory budget of photo conversions: waiting in the order of asking, a request larger than the
// whole budget run alone, stopping while waiting, and many threads at once without a deadlock.
#include "platform/foundation/MemoryBudget.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

using zkv::MemoryBudget;
using namespace std::chrono_literals;

namespace {

// Waits (a few seconds at most) until the predicate holds.
template <typename Predicate> bool eventually(Predicate predicate) {
    // Polls every millisecond for at most five seconds; returning false instead of looping on lets
    // an ASSERT end the test when the state never comes.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(MemoryBudget, TakesAndGivesBackBytes) {
    MemoryBudget budget(100);
    {
        std::optional<MemoryBudget::Hold> first = budget.acquire(30);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->bytes(), 30u);
        std::optional<MemoryBudget::Hold> second = budget.acquire(70);
        ASSERT_TRUE(second);
        EXPECT_EQ(budget.available(), 0u);
        // Moving the hold out and then dropping the emptied optional must not give the 70 bytes
        // back; they return only when moved and first leave the scope, which brings the budget
        // back to 100.
        MemoryBudget::Hold moved = std::move(*second);
        second.reset();
        EXPECT_EQ(budget.available(), 0u) << "a moved hold gives back once";
    }
    EXPECT_EQ(budget.available(), 100u);
}

TEST(MemoryBudget, ServesRequestsInTheOrderOfAsking) {
    MemoryBudget budget(100);
    std::optional<MemoryBudget::Hold> first = budget.acquire(70);
    std::mutex mutex;
    std::vector<char> served;
    // B does not fit beside the first; C would, but asked after B. C does not fit beside B either, so it is
    // served only once B has noted its turn and given its bytes back.
    std::thread b([&] {
        auto hold = budget.acquire(90);
        std::lock_guard lock(mutex);
        served.push_back('B');
    });
    // Waiting until B is queued before C is even started fixes the order of asking as B, then C.
    ASSERT_TRUE(eventually([&] { return budget.waitingCount() == 1; }));
    std::thread c([&] {
        auto hold = budget.acquire(20);
        std::lock_guard lock(mutex);
        served.push_back('C');
    });
    ASSERT_TRUE(eventually([&] { return budget.waitingCount() == 2; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(served.empty()) << "C waits behind B although it would fit";
    }
    // Freeing 70 lets B's 90 in; C's 20 beside those 90 would make 110, over 100, so C waits until
    // B's hold is released at the end of its lambda.
    first.reset();
    b.join();
    c.join();
    EXPECT_EQ(served, (std::vector<char>{'B', 'C'}));
    EXPECT_EQ(budget.available(), 100u);
}

TEST(MemoryBudget, ARequestLargerThanTheBudgetRunsAlone) {
    MemoryBudget budget(100);
    std::optional<MemoryBudget::Hold> small = budget.acquire(10);
    std::atomic<bool> large = false;
    std::thread t([&] {
        // 5000 is more than the whole budget of 100, so the hold is expected to cover exactly the
        // 100 bytes, taken only once nothing else is held.
        auto hold = budget.acquire(5000);
        ASSERT_TRUE(hold);
        EXPECT_EQ(hold->bytes(), 100u);
        large = true;
    });
    // Fifty milliseconds gives the thread time to take its hold if it wrongly did not wait for the
    // small one.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(large) << "it waits for the others to finish";
    small.reset();
    t.join();
    EXPECT_TRUE(large);
    EXPECT_EQ(budget.available(), 100u);
}

TEST(MemoryBudget, AStoppedRequestLeavesItsTurnToTheNext) {
    MemoryBudget budget(100);
    std::optional<MemoryBudget::Hold> all = budget.acquire(100);
    std::atomic<bool> stop = false;
    std::atomic<bool> stopped = false;
    // The predicate makes the wait stoppable; an empty optional means the request gave up, and
    // that is what stopped records.
    std::thread waiting([&] { stopped = !budget.acquire(50, [&] { return stop.load(); }); });
    std::this_thread::sleep_for(20ms);
    std::atomic<bool> nextServed = false;
    std::thread next([&] {
        auto hold = budget.acquire(10);
        nextServed = hold.has_value();
    });
    // The 50-byte request is stopped while the 10-byte one may stand behind it; once all 100 bytes
    // come back, next must still be served rather than left behind a turn nobody takes.
    stop = true;
    waiting.join();
    EXPECT_TRUE(stopped);
    all.reset();
    next.join();
    EXPECT_TRUE(nextServed);
    EXPECT_EQ(budget.available(), 100u);
}

TEST(MemoryBudget, ManyThreadsNeverExceedTheBudgetAndAllFinish) {
    MemoryBudget budget(1000);
    std::atomic<std::uint64_t> inUse = 0;
    std::atomic<std::uint64_t> most = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Sizes run from 1 to 1500, so some ask for more than the budget's 1000; for t =
                // 1, i = 10 the formula gives (131 + 370) % 1500 + 1 = 502.
                const std::uint64_t bytes = 1 + static_cast<std::uint64_t>((t * 131 + i * 37) % 1500);
                auto hold = budget.acquire(bytes, [] { return false; });
                ASSERT_TRUE(hold);
                // inUse sums what is held at the same moment, using the granted bytes, which for a
                // request above 1000 are expected to be capped at the budget.
                const std::uint64_t now = inUse += hold->bytes();
                std::uint64_t seen = most.load();
                // On failure compare_exchange_weak loads the current peak into seen, so the loop
                // stops once most is at least now.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                inUse -= hold->bytes();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_LE(most.load(), 1000u);
    EXPECT_EQ(budget.available(), 1000u);
}

TEST(MemoryBudget, TheProcessWideBudgetIsAPartOfPhysicalMemory) {
    // The shared budget is expected to lie between 256 MiB and 2^50 bytes.
    const std::uint64_t capacity = MemoryBudget::processWide().capacity();
    EXPECT_GE(capacity, std::uint64_t{256} << 20);
    EXPECT_LT(capacity, std::uint64_t{1} << 50);
}

} // namespace
