#include "decoding/TileDecodeBatch.h"

#include "decoding/HevcTileDecoder.h"
#include "decoding/TileDecoderWorkers.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace zkv {

namespace {

// Decoders at work in the process, and the most there were at once.
std::atomic<std::size_t> decodersAtWork = 0;
std::atomic<std::size_t> peakDecoders = 0;

class DecoderAtWork {
public:
    DecoderAtWork() {
        const std::size_t now = ++decodersAtWork;
        std::size_t peak = peakDecoders.load();
        while (now > peak && !peakDecoders.compare_exchange_weak(peak, now)) {
        }
    }
    ~DecoderAtWork() { --decodersAtWork; }
    DecoderAtWork(const DecoderAtWork&) = delete;
    DecoderAtWork& operator=(const DecoderAtWork&) = delete;
};

struct TileResult {
    RgbData tile;
    std::exception_ptr failure;
};

} // namespace

// What a batch shares with its jobs on the workers. The results are touched under the mutex only.
struct TileDecodeBatch::Shared {
    explicit Shared(std::uint64_t limit) : decodedLimit(limit) {}

    const std::uint64_t decodedLimit;
    std::atomic<std::uint64_t> decodedBytes = 0;
    // The tiles' pixels; handed to the caller with the tiles.
    std::shared_ptr<TileArena> memory = std::make_shared<TileArena>();
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<TileResult> results; // in start order
    std::size_t pending = 0;
};

TileDecodeBatch::TileDecodeBatch(TileDecodeLimits limits)
    : limits_(limits), shared_(std::make_shared<Shared>(limits.decodedBytes)) {
}

// The jobs hold the shared results too; waiting keeps the promise that nothing of this batch still
// runs once it is gone.
TileDecodeBatch::~TileDecodeBatch() {
    waitForAll();
}

void TileDecodeBatch::start(std::vector<std::uint8_t> stream) {
    streamBytes_ += stream.size();
    if (streamBytes_ > limits_.streamBytes) {
        throw std::length_error("HEVC tiles: the coded data of the tiles is too large");
    }
    std::size_t index = 0;
    {
        std::lock_guard lock(shared_->mutex);
        index = shared_->results.size();
        shared_->results.emplace_back();
        ++shared_->pending;
    }
    // std::function wants a copyable job: the stream goes in by pointer.
    auto owned = std::make_shared<std::vector<std::uint8_t>>(std::move(stream));
    TileDecoderWorkers::shared().submit([shared = shared_, owned, index] {
        RgbData tile;
        std::exception_ptr failure;
        try {
            {
                const DecoderAtWork counted;
                tile = decodeHevcTile(std::move(*owned), shared->memory.get());
            }
            if (shared->decodedBytes.fetch_add(tile.size) + tile.size > shared->decodedLimit) {
                tile = RgbData{};
                throw std::length_error("HEVC tiles: the decoded tiles are too large");
            }
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(shared->mutex);
        TileResult& result = shared->results[index];
        result.tile = tile;
        result.failure = failure;
        if (--shared->pending == 0) {
            shared->finished.notify_all();
        }
    });
}

void TileDecodeBatch::waitForAll() {
    std::unique_lock lock(shared_->mutex);
    shared_->finished.wait(lock, [this] { return shared_->pending == 0; });
}

DecodedTiles TileDecodeBatch::takeAll() {
    waitForAll();
    std::lock_guard lock(shared_->mutex);
    DecodedTiles decoded;
    decoded.tiles.reserve(shared_->results.size());
    for (const TileResult& result : shared_->results) {
        if (result.failure) {
            std::rethrow_exception(result.failure);
        }
        decoded.tiles.push_back(result.tile);
    }
    shared_->results.clear();
    decoded.memory = std::move(shared_->memory);
    return decoded;
}

std::size_t TileDecodeBatch::peakDecodersAtWork() {
    return peakDecoders.load();
}

void TileDecodeBatch::resetPeakDecodersAtWork() {
    peakDecoders = decodersAtWork.load();
}

} // namespace zkv
