// The tiles of one full decode in flight at once: one asynchronous task and one decoder per tile.
//
//     zkv::TileDecodeBatch batch;
//     for (auto& stream : streams) batch.start(std::move(stream));
//     std::vector<RgbData> tiles = batch.takeAll(); // throws the first tile's failure
#pragma once

#include "decoding/RgbData.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>

namespace zkv {

class TileDecodeBatch final {
public:
    // A file of hostile size still gets no more threads, no more decoders at work and no more
    // pixels than these. Tasks past the thread limit are deferred: they run on the thread that takes
    // their result.
    static constexpr std::size_t maxThreads = 256;
    static constexpr std::uint64_t maxStreamBytes = std::uint64_t{1} << 30;
    static constexpr std::uint64_t maxDecodedBytes = std::uint64_t{1} << 30;

    TileDecodeBatch();
    // Waits for the tasks that are running and frees every picture that was not taken.
    ~TileDecodeBatch();
    TileDecodeBatch(const TileDecodeBatch&) = delete;
    TileDecodeBatch& operator=(const TileDecodeBatch&) = delete;

    // Starts decoding one tile's stream. Throws std::length_error past maxStreamBytes.
    void start(std::vector<std::uint8_t> stream);

    // Every tile in start order; the caller owns the buffers. Throws the first failure of a tile
    // (decodeHevcTile's exceptions, or std::length_error past maxDecodedBytes); the pictures
    // decoded so far are then freed.
    std::vector<RgbData> takeAll();

private:
    class OwnedTile;
    struct Shared;

    std::shared_ptr<Shared> shared_;
    std::vector<std::future<OwnedTile>> tasks_;
    std::uint64_t streamBytes_ = 0;
};

} // namespace zkv
