#include "decoding/TileDecodeBatch.h"

#include "decoding/HevcTileDecoder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <semaphore>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace zkv {

// A decoded tile that frees its buffer unless it is released: what a task hands back, so that
// results nobody takes (after another tile failed) are freed with the future that holds them.
class TileDecodeBatch::OwnedTile {
public:
    OwnedTile() = default;
    explicit OwnedTile(RgbData tile) : tile_(tile) {}
    OwnedTile(OwnedTile&& other) noexcept : tile_(std::exchange(other.tile_, RgbData{})) {}
    OwnedTile& operator=(OwnedTile&& other) noexcept {
        std::swap(tile_, other.tile_);
        return *this;
    }
    ~OwnedTile() { std::free(tile_.data); }

    RgbData release() { return std::exchange(tile_, RgbData{}); }

private:
    RgbData tile_;
};

// What the tasks of one batch share: a limit on the decoders at work (each holds its frames
// while it decodes) and the count of decoded bytes.
struct TileDecodeBatch::Shared {
    Shared(std::ptrdiff_t decoders, std::uint64_t decodedLimit)
        : decoderSlots(decoders), decodedLimit(decodedLimit) {}
    std::counting_semaphore<> decoderSlots;
    const std::uint64_t decodedLimit;
    std::atomic<std::uint64_t> decodedBytes = 0;
};

namespace {

std::ptrdiff_t decodersAtWork() {
    return std::max<std::ptrdiff_t>(1, std::thread::hardware_concurrency());
}

class DecoderSlot {
public:
    explicit DecoderSlot(std::counting_semaphore<>& slots) : slots_(slots) { slots_.acquire(); }
    ~DecoderSlot() { slots_.release(); }
    DecoderSlot(const DecoderSlot&) = delete;
    DecoderSlot& operator=(const DecoderSlot&) = delete;

private:
    std::counting_semaphore<>& slots_;
};

} // namespace

TileDecodeBatch::TileDecodeBatch(TileDecodeLimits limits)
    : limits_(limits), shared_(std::make_shared<Shared>(decodersAtWork(), limits.decodedBytes)) {
}

// The futures' destructors wait for running tasks and free their unclaimed results; deferred
// tasks never run.
TileDecodeBatch::~TileDecodeBatch() = default;

void TileDecodeBatch::start(std::vector<std::uint8_t> stream) {
    streamBytes_ += stream.size();
    if (streamBytes_ > limits_.streamBytes) {
        throw std::length_error("HEVC tiles: the coded data of the tiles is too large");
    }
    // Held by pointer so that a failed thread start leaves the stream for the deferred retry.
    auto owned = std::make_shared<std::vector<std::uint8_t>>(std::move(stream));
    auto task = [shared = shared_, owned] {
        RgbData tile;
        {
            const DecoderSlot slot(shared->decoderSlots);
            tile = decodeHevcTile(std::move(*owned));
        }
        OwnedTile result(tile);
        if (shared->decodedBytes.fetch_add(tile.size) + tile.size > shared->decodedLimit) {
            throw std::length_error("HEVC tiles: the decoded tiles are too large");
        }
        return result;
    };
    if (tasks_.size() >= limits_.threads) {
        tasks_.push_back(std::async(std::launch::deferred, task));
        return;
    }
    try {
        tasks_.push_back(std::async(std::launch::async | std::launch::deferred, task));
    } catch (const std::system_error&) {
        // No thread could be started: the task runs when its result is taken.
        tasks_.push_back(std::async(std::launch::deferred, task));
    }
}

std::vector<RgbData> TileDecodeBatch::takeAll() {
    std::vector<OwnedTile> taken;
    taken.reserve(tasks_.size());
    for (std::future<OwnedTile>& task : tasks_) {
        taken.push_back(task.get());
    }
    tasks_.clear();
    std::vector<RgbData> tiles;
    tiles.reserve(taken.size());
    for (OwnedTile& tile : taken) {
        tiles.push_back(tile.release());
    }
    return tiles;
}

} // namespace zkv
