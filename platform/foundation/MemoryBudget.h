// A counting budget of bytes that work takes before it allocates much and gives back when done, so that
// no more of it runs at once than memory holds. Requests are served in the order they were made; one
// larger than the whole budget takes all of it and so runs alone.
//
//     std::optional<zkv::MemoryBudget::Hold> hold =
//         zkv::MemoryBudget::processWide().acquire(bytes, [&] { return cancelled.load(); });
//     if (!hold) return; // stopped while waiting
//     ... // the bytes are given back when hold goes
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace zkv {

class MemoryBudget final {
public:
    // Bytes taken from a budget, given back when it goes.
    class Hold final {
    public:
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();

        std::uint64_t bytes() const { return bytes_; }

    private:
        friend class MemoryBudget;
        Hold(MemoryBudget* budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}

        MemoryBudget* budget_;
        std::uint64_t bytes_;
    };

    explicit MemoryBudget(std::uint64_t capacity);
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // The budget the process's photo conversions share: half of the machine's physical memory.
    static MemoryBudget& processWide();

    // Waits until every earlier request is served and `bytes` (at most the whole budget) are free, then
    // takes them. Empty when `stop` (asked a few times a second while waiting) turns true first.
    std::optional<Hold> acquire(std::uint64_t bytes, const std::function<bool()>& stop = {});

    std::uint64_t capacity() const { return capacity_; }
    // The bytes not taken now.
    std::uint64_t available() const;
    // The requests waiting now.
    std::size_t waitingCount() const;

private:
    void release(std::uint64_t bytes);

    const std::uint64_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t available_;
    std::deque<std::uint64_t> waiting_; // tickets, in the order of asking
    std::uint64_t nextTicket_ = 0;
};

} // namespace zkv
