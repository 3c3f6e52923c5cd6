// The tiles of one full decode, all queued on the process's tile decoders before any result is taken.
//
//     zkv::TileDecodeBatch batch;
//     for (auto& stream : streams) batch.start(std::move(stream));
//     zkv::DecodedTiles decoded = batch.takeAll(); // throws the first tile's failure
#pragma once

#include "decoding/RgbData.h"
#include "decoding/TileArena.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zkv {

// A file of hostile size still gets no more pixels than these. Decoders at work are bounded by the
// process's workers (TileDecoderWorkers), one per core, across every batch at once.
struct TileDecodeLimits {
    std::uint64_t streamBytes = std::uint64_t{1} << 30;
    std::uint64_t decodedBytes = std::uint64_t{1} << 30;
};

// The tiles in start order; their pixels live in `memory`, not to be freed one by one.
struct DecodedTiles {
    std::vector<RgbData> tiles;
    std::shared_ptr<TileArena> memory;
};

class TileDecodeBatch final {
public:
    explicit TileDecodeBatch(TileDecodeLimits limits = TileDecodeLimits{});
    // Waits for every tile it started; pictures not taken are freed with it.
    ~TileDecodeBatch();
    TileDecodeBatch(const TileDecodeBatch&) = delete;
    TileDecodeBatch& operator=(const TileDecodeBatch&) = delete;

    // Queues one tile's stream for decoding. Throws std::length_error past the limit of coded bytes.
    void start(std::vector<std::uint8_t> stream);

    // Every tile in start order, once all have been decoded, with the memory that holds them. Throws
    // the failure of the first failing tile in start order (decodeHevcTile's exceptions, or
    // std::length_error past the limit of decoded bytes); the pictures decoded are freed with the batch.
    DecodedTiles takeAll();

    // The most tile decoders that ran at once in the process since the last reset, over every batch.
    static std::size_t peakDecodersAtWork();
    static void resetPeakDecodersAtWork();

private:
    struct Shared;

    void waitForAll();

    TileDecodeLimits limits_;
    std::shared_ptr<Shared> shared_;
    std::uint64_t streamBytes_ = 0;
};

} // namespace zkv
