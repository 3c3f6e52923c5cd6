// The process's tile decoders: one long-lived worker thread per core, started on first use, taking
// decode jobs in the order they came. However many photos decode at once, no more decoders run at
// once than there are workers.
//
//     zkv::TileDecoderWorkers::shared().submit([stream] { decodeHevcTile(...); });
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace zkv {

class TileDecoderWorkers final {
public:
    // Never destroyed: its threads may still be running jobs while the process exits.
    static TileDecoderWorkers& shared();

    // Queues job; it runs on a worker, or at once on the calling thread when no worker could be
    // started. A job must not throw.
    void submit(std::function<void()> job);
    // The number of workers, at least 1 unless no thread could be started.
    std::size_t workerCount() const { return workers_; }

private:
    explicit TileDecoderWorkers(std::size_t workers);
    void work();

    std::size_t workers_ = 0;
    std::mutex mutex_;
    std::condition_variable available_;
    std::deque<std::function<void()>> jobs_;
};

} // namespace zkv
