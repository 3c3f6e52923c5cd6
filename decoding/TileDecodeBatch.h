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

// A file of hostile size still gets no more threads and no more pixels than these, and no more
// decoders at work at once than the machine has cores. Tasks past the thread limit are deferred:
// they run on the thread that takes their result.
struct TileDecodeLimits {
    std::size_t threads = 256;
    std::uint64_t streamBytes = std::uint64_t{1} << 30;
    std::uint64_t decodedBytes = std::uint64_t{1} << 30;
};

class TileDecodeBatch final {
public:
    explicit TileDecodeBatch(TileDecodeLimits limits = TileDecodeLimits{});
    // Waits for the tasks that are running and frees every picture that was not taken.
    ~TileDecodeBatch();
    TileDecodeBatch(const TileDecodeBatch&) = delete;
    TileDecodeBatch& operator=(const TileDecodeBatch&) = delete;

    // Starts decoding one tile's stream. Throws std::length_error past the limit of coded bytes.
    void start(std::vector<std::uint8_t> stream);

    // Every tile in start order; the caller owns the buffers. Throws the first failure of a tile
    // (decodeHevcTile's exceptions, or std::length_error past the limit of decoded bytes); the pictures
    // decoded so far are then freed.
    std::vector<RgbData> takeAll();

private:
    class OwnedTile;
    struct Shared;

    TileDecodeLimits limits_;
    std::shared_ptr<Shared> shared_;
    std::vector<std::future<OwnedTile>> tasks_;
    std::uint64_t streamBytes_ = 0;
};

} // namespace zkv
