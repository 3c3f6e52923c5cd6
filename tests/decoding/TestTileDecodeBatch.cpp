// A batch of tile decodes: order, deferred tasks past the thread limit, failures and the limits on
// coded and decoded bytes. Run under the leak checker, the failing cases also show that nothing
// decoded is left behind.
#include "decoding/TileDecodeBatch.h"
#include "tests/fixtures/HevcEncoder.h"
#include "tests/fixtures/TilePatterns.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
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

// Takes the batch's tiles, checks their colours in start order and frees them.
void expectTilesInOrder(zkv::TileDecodeBatch& batch, std::size_t count) {
    const std::vector<RgbData> tiles = batch.takeAll();
    ASSERT_EQ(tiles.size(), count);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Rgb colour = tileColour(i);
        EXPECT_EQ(tiles[i].width, 16);
        EXPECT_NEAR(tiles[i].data[0], colour.r, 2) << "tile " << i;
        EXPECT_NEAR(tiles[i].data[1], colour.g, 2) << "tile " << i;
        EXPECT_NEAR(tiles[i].data[2], colour.b, 2) << "tile " << i;
        std::free(tiles[i].data);
    }
}

TEST(TileDecodeBatch, GivesTheTilesInStartOrder) {
    for (const std::size_t threads : {std::size_t{256}, std::size_t{2}, std::size_t{0}}) {
        SCOPED_TRACE(testing::Message() << "thread limit " << threads);
        zkv::TileDecodeBatch batch({.threads = threads});
        for (std::size_t i = 0; i < 9; ++i) {
            batch.start(tileStream(i));
        }
        expectTilesInOrder(batch, 9);
    }
}

struct FailureCase {
    const char* name;
    std::size_t threads;
    long lines; // "Error decoding frame: " lines: deferred tasks after the failure never run
};

TEST(TileDecodeBatch, AFailingTileFailsTheBatch) {
    const FailureCase cases[] = {
        {"every task on a thread", 256, 3},
        {"only the first on a thread", 1, 1},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        {
            zkv::TileDecodeBatch batch({.threads = c.threads});
            batch.start(parameterSetsOnly());
            batch.start(tileStream(1));
            batch.start(parameterSetsOnly());
            batch.start(tileStream(3));
            batch.start(parameterSetsOnly());
            EXPECT_THROW(batch.takeAll(), int);
        }
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), c.lines) << written;
    }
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
