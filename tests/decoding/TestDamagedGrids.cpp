// Grids whose tiles do not make their picture: fewer or more tiles than rows times columns, a tile that
// is no coded picture any more, or an output larger than the tiles cover. Each gives no picture and says
// why, instead of a shifted, mostly black or needlessly huge one.
#include "decoding/HEVCDecodedData.h"
#include "decoding/convertToNSImage.h"
#include "tests/fixtures/HeicFixture.h"

#include <gtest/gtest.h>
#include <string>

using namespace zkv::fixtures;

namespace {

// 4 columns and 2 rows of 16 x 16 tiles, as the damage leaves it.
HeicSpec gridWith(const Damage& damage, std::uint32_t outputWidth = 0, std::uint32_t outputHeight = 0) {
    HeicSpec spec;
    spec.rows = 2;
    spec.columns = 4;
    spec.tileWidth = 16;
    spec.tileHeight = 16;
    spec.outputWidth = outputWidth;
    spec.outputHeight = outputHeight;
    spec.damage = damage;
    return spec;
}

struct DamagedGrid {
    const char* name;
    HeicSpec spec;
    const char* reason;
};

TEST(DamagedGrids, GiveNoPictureAndTellWhy) {
    Damage columns255;
    columns255.claimedColumns = 255;
    Damage oneByOne;
    oneByOne.claimedRows = 1;
    oneByOne.claimedColumns = 1;
    Damage moreRows;
    moreRows.claimedRows = 3;
    Damage retyped;
    retyped.retypedTile = 2;
    Damage fewerReferences;
    fewerReferences.dimgCount = 7;
    const Damage none;
    const DamagedGrid cases[] = {
        {"a grid claiming 16384 x 16383 pixels", gridWith(none, 16384, 16383),
         "grid: the tiles cover 64 x 32 pixels, not the output's 16384 x 16383"},
        {"255 columns", gridWith(columns255),
         "grid: 255 x 2 tiles expected, 8 referenced and 8 of them coded"},
        {"1 x 1", gridWith(oneByOne), "grid: 1 x 1 tiles expected, 8 referenced and 8 of them coded"},
        {"a row more than the tiles", gridWith(moreRows), "grid: 4 x 3 tiles expected"},
        {"a width one pixel past the tiles", gridWith(none, 65, 32),
         "grid: the tiles cover 64 x 32 pixels, not the output's 65 x 32"},
        {"a height one pixel past the tiles", gridWith(none, 64, 33),
         "grid: the tiles cover 64 x 32 pixels, not the output's 64 x 33"},
        {"a tile of another item type", gridWith(retyped),
         "grid: 4 x 2 tiles expected, 8 referenced and 7 of them coded"},
        {"a tile without its reference", gridWith(fewerReferences),
         "grid: 4 x 2 tiles expected, 7 referenced"},
    };
    for (const DamagedGrid& c : cases) {
        SCOPED_TRACE(c.name);
        const auto photo = HEVCDecodedData::initWithPath(writeHeicFile(c.spec, "damaged.heic"));
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(convertToNSImage::fromHEVCDecodedData(photo), nullptr);
        EXPECT_EQ(photo->count(), 0u);
        EXPECT_EQ(photo->getPointerImageAtIndex(0), nullptr);
        EXPECT_EQ(photo->failureReason().rfind(c.reason, 0), 0u) << photo->failureReason();
    }
}

TEST(DamagedGrids, ASoundGridStillGivesItsPictureAndNoReason) {
    const HeicSpec cases[] = {gridWith(Damage{}), gridWith(Damage{}, 50, 17)};
    for (const HeicSpec& spec : cases) {
        SCOPED_TRACE(spec.outputWidth);
        const auto photo = HEVCDecodedData::initWithPath(writeHeicFile(spec, "sound.heic"));
        ASSERT_NE(photo, nullptr);
        photo->decodeImage();
        EXPECT_EQ(photo->count(), 8u);
        EXPECT_EQ(photo->failureReason(), "");
        photo->freeMem();
        const auto picture = convertToNSImage::fromHEVCDecodedData(photo);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->size().width, spec.outputWidth == 0 ? 64 : spec.outputWidth);
    }
}

// The working memory a conversion reserves before decoding follows the grid's output size.
TEST(DamagedGrids, WorkingMemoryIsEstimatedFromTheOutputSize) {
    const auto photo =
        HEVCDecodedData::initWithPath(writeHeicFile(gridWith(Damage{}, 16384, 16383), "big.heic"));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->estimatedWorkingBytes(), std::uint64_t{16384} * 16383 * 11);
}

} // namespace
