#include "decoding/TileDecoderWorkers.h"

#include <algorithm>
#include <malloc.h>
#include <system_error>
#include <thread>

namespace zkv {

TileDecoderWorkers& TileDecoderWorkers::shared() {
    static TileDecoderWorkers* workers =
        new TileDecoderWorkers(std::max(1u, std::thread::hardware_concurrency()));
    return *workers;
}

TileDecoderWorkers::TileDecoderWorkers(std::size_t workers) {
    // Every tile's decoder allocates and frees the same few megabytes (its context, frames and
    // tables). By default the C library hands such blocks back to the kernel and the next tile takes
    // fresh pages, zeroed and faulted in one by one, costing more than the decode itself; kept in the
    // heap they are reused. (Pictures and canvases have their own pool, PixelBlock.)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    for (std::size_t i = 0; i < workers; ++i) {
        try {
            std::thread([this] { work(); }).detach();
        } catch (const std::system_error&) {
            break;
        }
        ++workers_;
    }
}

void TileDecoderWorkers::submit(std::function<void()> job) {
    if (workers_ == 0) {
        job();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    available_.notify_one();
}

void TileDecoderWorkers::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        available_.wait(lock, [this] { return !jobs_.empty(); });
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr; // what it holds goes before the lock is taken again
        lock.lock();
    }
}

} // namespace zkv
