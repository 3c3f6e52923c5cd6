// A batch of tile decodes: order, failures, the limits on coded and decoded bytes, and one limit of
// decoders at work for the whole process. Run under the leak checker, the failing cases also show
// that nothing decoded is left behind.
#include "decoding/TileDecodeBatch.h"
#include "decoding/TileDecoderWorkers.h"
#include "tests/fixtures/HevcEncoder.h"
#include "tests/fixtures/TilePatterns.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace zkv::fixtures;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes tileStream(std::size_t index) {
    PictureSpec spec;
    spec.width = 16;
    spec.height = 16;
    spec.colour = tileColour(index);
    return annexB(encodePicture(spec));
}

Bytes parameterSetsOnly() {
    PictureSpec spec;
    spec.width = 16;
    spec.height = 16;
    HevcPicture picture = encodePicture(spec);
    picture.nalUnits.clear();
    return annexB(picture);
}

// Takes the batch's tiles and checks their colours in start order.
void expectTilesInOrder(zkv::TileDecodeBatch& batch, std::size_t count) {
    const zkv::DecodedTiles decoded = batch.takeAll();
    ASSERT_NE(decoded.memory, nullptr);
    const std::vector<RgbData>& tiles = decoded.tiles;
    ASSERT_EQ(tiles.size(), count);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Rgb colour = tileColour(i);
        EXPECT_EQ(tiles[i].width, 16);
        EXPECT_NEAR(tiles[i].data[0], colour.r, 2) << "tile " << i;
        EXPECT_NEAR(tiles[i].data[1], colour.g, 2) << "tile " << i;
        EXPECT_NEAR(tiles[i].data[2], colour.b, 2) << "tile " << i;
    }
}

TEST(TileDecodeBatch, GivesTheTilesInStartOrder) {
    // More tiles than workers, so that later tiles finish before earlier ones.
    const std::size_t count = 3 * zkv::TileDecoderWorkers::shared().workerCount() + 1;
    zkv::TileDecodeBatch batch;
    for (std::size_t i = 0; i < count; ++i) {
        batch.start(tileStream(i));
    }
    expectTilesInOrder(batch, count);
}

// Every tile is decoded, so each failing one writes its line.
TEST(TileDecodeBatch, AFailingTileFailsTheBatch) {
    testing::internal::CaptureStderr();
    {
        zkv::TileDecodeBatch batch;
        batch.start(parameterSetsOnly());
        batch.start(tileStream(1));
        batch.start(parameterSetsOnly());
        batch.start(tileStream(3));
        batch.start(parameterSetsOnly());
        EXPECT_THROW(batch.takeAll(), int);
    }
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3) << written;
}

// Photos converted at once (several chunks of a conversion) share the process's decoders: two
// batches on two threads never have more decoders at work than there are workers.
TEST(TileDecodeBatch, BatchesOnSeveralThreadsShareOneLimitOfDecoders) {
    const std::size_t workers = zkv::TileDecoderWorkers::shared().workerCount();
    std::vector<Bytes> streams;
    for (std::size_t i = 0; i < 4 * workers; ++i) {
        streams.push_back(tileStream(i));
    }
    zkv::TileDecodeBatch::resetPeakDecodersAtWork();
    const auto decodeAll = [&streams] {
        zkv::TileDecodeBatch batch;
        for (const Bytes& stream : streams) {
            batch.start(stream);
        }
        EXPECT_EQ(batch.takeAll().tiles.size(), streams.size());
    };
    std::thread other(decodeAll);
    decodeAll();
    other.join();
    EXPECT_GE(zkv::TileDecodeBatch::peakDecodersAtWork(), 1u);
    EXPECT_LE(zkv::TileDecodeBatch::peakDecodersAtWork(), workers);
}

TEST(TileDecodeBatch, ABatchLeftUntakenFreesItsTiles) {
    zkv::TileDecodeBatch batch;
    for (std::size_t i = 0; i < 4; ++i) {
        batch.start(tileStream(i));
    }
}

TEST(TileDecodeBatch, StopsAtTheLimitOfCodedBytes) {
    const Bytes stream = tileStream(0);
    zkv::TileDecodeBatch batch({.streamBytes = 2 * stream.size()});
    batch.start(stream);
    batch.start(stream);
    EXPECT_THROW(batch.start(stream), std::length_error);
}

TEST(TileDecodeBatch, StopsAtTheLimitOfDecodedBytes) {
    const std::uint64_t tileBytes = 16 * 16 * 3;
    for (const std::size_t count : {std::size_t{2}, std::size_t{3}}) {
        SCOPED_TRACE(count);
        zkv::TileDecodeBatch batch({.decodedBytes = 2 * tileBytes});
        for (std::size_t i = 0; i < count; ++i) {
            batch.start(tileStream(i));
        }
        if (count == 2) {
            expectTilesInOrder(batch, 2);
        } else {
            EXPECT_THROW(batch.takeAll(), std::length_error);
        }
    }
}

} // namespace
