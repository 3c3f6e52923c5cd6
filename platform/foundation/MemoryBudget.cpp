/*
 * Serves byte requests in ticket order: acquire queues a ticket under the mutex and waits until
 * that ticket heads the queue and enough bytes are free, then returns a Hold owning them. A Hold
 * gives its bytes back through release when destroyed or overwritten by a move, and release wakes
 * every waiter to check again.
 */
#include "platform/foundation/MemoryBudget.h"

#include <algorithm>
#include <chrono>
#include <unistd.h>
#include <utility>

namespace zkv {

namespace {

// How often a waiting request asks whether to stop.
constexpr std::chrono::milliseconds stopPoll{50};

std::uint64_t physicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf returns -1 when the value is unknown, and zero is treated the same way.
    if (pages <= 0 || pageSize <= 0) {
        return std::uint64_t{4} << 30; // a small machine's, where the system does not tell
    }
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

} // namespace

MemoryBudget::Hold::Hold(Hold&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {
}

MemoryBudget::Hold& MemoryBudget::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        if (budget_ != nullptr) {
            budget_->release(bytes_);
        }
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

MemoryBudget::Hold::~Hold() {
    if (budget_ != nullptr) {
        budget_->release(bytes_);
    }
}

MemoryBudget::MemoryBudget(std::uint64_t capacity) : capacity_(capacity), available_(capacity) {
}

MemoryBudget& MemoryBudget::processWide() {
    // Never destroyed: conversions may still hold bytes while the process exits.
    static MemoryBudget* shared = new MemoryBudget(physicalMemory() / 2);
    return *shared;
}

std::optional<MemoryBudget::Hold> MemoryBudget::acquire(std::uint64_t bytes,
                                                        const std::function<bool()>& stop) {
    // Clamping keeps an oversized request servable: with a capacity of 8 GiB, a request for 12 GiB
    // waits for all 8 and so runs alone.
    const std::uint64_t wanted = std::min(bytes, capacity_);
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    waiting_.push_back(ticket);
    // Only the head of the queue may take bytes, so smaller requests that would fit never overtake
    // a large one.
    const auto served = [&] {
        return waiting_.front() == ticket && available_ >= wanted;
    };
    while (!served()) {
        if (stop && stop()) {
            waiting_.erase(std::ranges::find(waiting_, ticket));
            changed_.notify_all(); // the next in line may be served now
            return std::nullopt;
        }
        // With a stop callback, the wait ends every 50 ms so that stop is asked again.
        if (stop) {
            changed_.wait_for(lock, stopPoll);
        } else {
            changed_.wait(lock);
        }
    }
    waiting_.pop_front();
    available_ -= wanted;
    // Wakes the next ticket, now at the front, which may also fit.
    changed_.notify_all();
    return Hold(this, wanted);
}

std::uint64_t MemoryBudget::available() const {
    std::lock_guard lock(mutex_);
    return available_;
}

std::size_t MemoryBudget::waitingCount() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

void MemoryBudget::release(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    available_ += bytes;
    changed_.notify_all();
}

} // namespace zkv
