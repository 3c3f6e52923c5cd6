// The picture composer over fixture files: tiles placed and cut by the grid, every EXIF orientation,
// the 6:7 thumbnail cut, the failures that give no picture, and the real phone photo.
#include "decoding/convertToNSImage.h"
#include "platform/cg/ImagePixels.h"
#include "tests/fixtures/HeicFixture.h"
#include "tests/fixtures/ReferencePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace zkv::fixtures;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string testdata = ZKV_TESTDATA_DIR;

// Flat fixture colours come back from the HEVC round trip within this much per channel.
constexpr int colourTolerance = 3;

struct Picture {
    std::size_t width = 0;
    std::size_t height = 0;
    Bytes rgba; // straight alpha, rows from the top

    Rgb at(std::size_t x, std::size_t y) const {
        const std::uint8_t* p = &rgba[(y * width + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }
    std::uint8_t alphaAt(std::size_t x, std::size_t y) const { return rgba[(y * width + x) * 4 + 3]; }
};

Picture pictureOf(CGImageRef image) {
    return Picture{CGImageGetWidth(image), CGImageGetHeight(image),
                   zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Straight)};
}

// The image's pixels, after checking that its size in points is its size in pixels.
Picture pictureOf(const std::shared_ptr<NSImage>& image) {
    EXPECT_NE(image, nullptr);
    if (image == nullptr || image->cgImage() == nullptr) {
        return Picture{};
    }
    const Picture picture = pictureOf(image->cgImage());
    EXPECT_EQ(image->size().width, static_cast<double>(picture.width));
    EXPECT_EQ(image->size().height, static_cast<double>(picture.height));
    return picture;
}

bool near(Rgb actual, Rgb expected) {
    return std::abs(actual.r - expected.r) <= colourTolerance &&
           std::abs(actual.g - expected.g) <= colourTolerance &&
           std::abs(actual.b - expected.b) <= colourTolerance;
}

// Checks every pixel against expected(x, y) and stops at the first few wrong ones.
void expectPixels(const Picture& picture, const std::function<Rgb(std::size_t, std::size_t)>& expected) {
    int wrong = 0;
    for (std::size_t y = 0; y < picture.height && wrong < 5; ++y) {
        for (std::size_t x = 0; x < picture.width && wrong < 5; ++x) {
            const Rgb actual = picture.at(x, y);
            const Rgb want = expected(x, y);
            if (!near(actual, want) || picture.alphaAt(x, y) != 255) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{actual.r} << ","
                              << int{actual.g} << "," << int{actual.b} << " alpha "
                              << int{picture.alphaAt(x, y)} << ", expected " << int{want.r} << ","
                              << int{want.g} << "," << int{want.b};
                ++wrong;
            }
        }
    }
}

std::shared_ptr<HEVCDecodedData> openFixture(const HeicSpec& spec, const std::string& name) {
    auto data = HEVCDecodedData::initWithPath(writeHeicFile(spec, name));
    EXPECT_NE(data, nullptr) << name;
    return data;
}

HeicSpec flatGrid(std::uint32_t rows, std::uint32_t columns, std::uint32_t tileWidth,
                  std::uint32_t tileHeight, std::uint32_t outputWidth = 0, std::uint32_t outputHeight = 0) {
    HeicSpec spec;
    spec.rows = rows;
    spec.columns = columns;
    spec.tileWidth = tileWidth;
    spec.tileHeight = tileHeight;
    spec.outputWidth = outputWidth;
    spec.outputHeight = outputHeight;
    return spec;
}

// The colour that a flat grid shows at (x, y) of its composition.
Rgb gridColourAt(const HeicSpec& spec, std::size_t x, std::size_t y) {
    return tileColour((y / spec.tileHeight) * spec.columns + x / spec.tileWidth);
}

// --- Composition of the tiles ---

struct GridCase {
    const char* name;
    HeicSpec spec;
};

TEST(ConvertToNSImage, PlacesEachTileInItsCellAndCutsAtTheOutputSize) {
    const GridCase cases[] = {
        {"8 x 6 tiles of 64, right column and bottom row cut", flatGrid(6, 8, 64, 64, 504, 378)},
        {"2 x 2 tiles, nothing cut", flatGrid(2, 2, 64, 64)},
        {"3 x 2 tiles of 16 x 24, cut inside the last ones", flatGrid(2, 3, 16, 24, 37, 30)},
        {"one column", flatGrid(3, 1, 32, 16, 32, 40)},
        {"one row", flatGrid(1, 4, 16, 32, 60, 32)},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Size output = outputSizeOf(c.spec);
        const Picture picture =
            pictureOf(convertToNSImage::fromHEVCDecodedData(openFixture(c.spec, "grid.heic")));
        ASSERT_EQ(picture.width, output.width);
        ASSERT_EQ(picture.height, output.height);
        expectPixels(picture, [&](std::size_t x, std::size_t y) { return gridColourAt(c.spec, x, y); });
    }
}

// The phone's layout: the rightmost tiles give their left 448 columns, the bottom ones their top 464 rows.
TEST(ConvertToNSImage, ComposesThePhoneGridOf512Tiles) {
    const HeicSpec spec = flatGrid(6, 8, 512, 512, 4032, 3024);
    const Picture picture =
        pictureOf(convertToNSImage::fromHEVCDecodedData(openFixture(spec, "phone-grid.heic")));
    ASSERT_EQ(picture.width, 4032u);
    ASSERT_EQ(picture.height, 3024u);
    expectPixels(picture, [&](std::size_t x, std::size_t y) { return gridColourAt(spec, x, y); });
}

TEST(ConvertToNSImage, LeavesTheDecoderObjectWithoutPixels) {
    HeicSpec spec = flatGrid(2, 2, 64, 64);
    spec.thumbnail = Size{32, 24};
    const auto data = openFixture(spec, "photo.heic");
    ASSERT_NE(data->getPointerThumbData(), nullptr);
    ASSERT_NE(convertToNSImage::fromHEVCDecodedData(data), nullptr);
    EXPECT_EQ(data->count(), 0u);
    EXPECT_EQ(data->getPointerImageAtIndex(0), nullptr);
    // The picture owns its pixels: it stays whole after the object is gone.
    std::shared_ptr<NSImage> image = convertToNSImage::fromHEVCDecodedData(openFixture(spec, "again.heic"));
    const Picture picture = pictureOf(image);
    expectPixels(picture, [&](std::size_t x, std::size_t y) { return gridColourAt(spec, x, y); });
}

// --- Orientation ---

// Where pixel (x, y) of the upright result comes from in a width × height source, as the EXIF
// orientation describes the result.
struct SourcePoint {
    std::size_t x;
    std::size_t y;
};

SourcePoint sourceOf(std::uint64_t orientation, std::size_t x, std::size_t y, std::size_t width,
                     std::size_t height) {
    switch (orientation) {
    case 2: // mirrored left to right
        return {width - 1 - x, y};
    case 3: // turned 180°
        return {width - 1 - x, height - 1 - y};
    case 4: // mirrored top to bottom
        return {x, height - 1 - y};
    case 5: // the top row becomes the left column, read from the top
        return {y, x};
    case 6: // the top row becomes the right column, read from the top
        return {y, height - 1 - x};
    case 7: // the top row becomes the right column, read from the bottom
        return {width - 1 - y, height - 1 - x};
    case 8: // the top row becomes the left column, read from the bottom
        return {width - 1 - y, x};
    default: // 0, 1 and 9 upward: unturned
        return {x, y};
    }
}

bool swapsSides(std::uint64_t orientation) {
    return orientation >= 5 && orientation <= 8;
}

void expectOriented(const Picture& picture, std::uint64_t orientation, std::size_t width, std::size_t height,
                    const std::function<Rgb(std::size_t, std::size_t)>& source) {
    ASSERT_EQ(picture.width, swapsSides(orientation) ? height : width);
    ASSERT_EQ(picture.height, swapsSides(orientation) ? width : height);
    expectPixels(picture, [&](std::size_t x, std::size_t y) {
        const SourcePoint p = sourceOf(orientation, x, y, width, height);
        return source(p.x, p.y);
    });
}

TEST(ConvertToNSImage, TurnsTheWholePictureByEveryOrientation) {
    // Six colours on a wide, odd-sized picture: every turn and mirror puts other colours in other places.
    const HeicSpec grid = flatGrid(2, 3, 8, 8, 21, 13);
    for (std::uint16_t orientation = 0; orientation <= 9; ++orientation) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation);
        HeicSpec spec = grid;
        ExifSpec exif;
        exif.orientation = orientation;
        exif.withOrientation = orientation != 0;
        spec.exif = exifItemPayload(exifBlock(exif));
        const auto data = openFixture(spec, "turned.heic");
        ASSERT_EQ(data->orientation(), orientation);
        const Picture picture = pictureOf(convertToNSImage::fromHEVCDecodedData(data));
        expectOriented(picture, orientation, 21, 13,
                       [&](std::size_t x, std::size_t y) { return gridColourAt(grid, x, y); });
    }
}

// The turn itself on pixels that are all different, so that a shift of one pixel shows.
TEST(ConvertToNSImage, OrientImageMovesEveryPixelWhereTheOrientationSays) {
    constexpr std::size_t width = 5;
    constexpr std::size_t height = 3;
    const auto sourceColour = [](std::size_t x, std::size_t y) {
        return Rgb{static_cast<std::uint8_t>(40 * x + 10), static_cast<std::uint8_t>(80 * y + 20), 77};
    };
    Bytes rgb;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const Rgb c = sourceColour(x, y);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    }
    CGImageRef source = convertToNSImage::cgImageFromRgb(rgb.data(), width, height);
    ASSERT_NE(source, nullptr);
    for (std::uint64_t orientation = 2; orientation <= 8; ++orientation) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation);
        CGImageRef turned = convertToNSImage::orientImage(source, orientation);
        ASSERT_NE(turned, nullptr);
        expectOriented(pictureOf(turned), orientation, width, height, sourceColour);
        CGImageRelease(turned);
    }
    for (std::uint64_t orientation : {0, 1, 9, 1000}) {
        EXPECT_EQ(convertToNSImage::orientImage(source, orientation), nullptr) << orientation;
    }
    // thumbImageFromRgb hands the unturned orientations back as they are.
    CGImageRef unturned = convertToNSImage::thumbImageFromRgb(rgb.data(), 9, width, height);
    expectOriented(pictureOf(unturned), 1, width, height, sourceColour);
    CGImageRelease(unturned);
    CGImageRelease(source);
}

// --- The 6:7 thumbnail ---

struct ThumbCase {
    const char* name;
    Size thumbnail;
    std::uint16_t orientation;
    Size expected;
};

TEST(ConvertToNSImage, CutsTheThumbnailTo6By7AroundItsCentre) {
    const ThumbCase cases[] = {
        {"landscape", {320, 240}, 1, {205, 240}},
        {"portrait", {240, 320}, 1, {240, 280}},
        {"exactly 6:7, small", {60, 70}, 1, {60, 70}},
        {"exactly 6:7", {240, 280}, 1, {240, 280}},
        {"turned first, then cut", {40, 30}, 6, {30, 35}},
        {"a cut of width 0 leaves it uncut", {1, 1}, 1, {1, 1}},
    };
    for (const ThumbCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeicSpec spec = flatGrid(1, 1, 64, 64);
        spec.thumbnail = c.thumbnail;
        spec.exif = exifItemPayload(exifBlock(c.orientation, true));
        const auto data = openFixture(spec, "thumb.heic");
        const auto first = convertToNSImage::thumb60x70FromHEVCDecodedData(data);
        // The thumbnail stays decoded in the object, and a second call uses it again.
        const std::uint8_t* held = data->getPointerThumbData();
        EXPECT_NE(held, nullptr);
        const auto second = convertToNSImage::thumb60x70FromHEVCDecodedData(data);
        EXPECT_EQ(data->getPointerThumbData(), held);
        // Both own their pixels: freeing the decoder's buffer leaves them whole.
        data->freeMem();
        const Picture picture = pictureOf(first);
        ASSERT_EQ(picture.width, c.expected.width);
        ASSERT_EQ(picture.height, c.expected.height);
        expectPixels(picture, [](std::size_t, std::size_t) { return thumbnailColour(); });
        EXPECT_EQ(pictureOf(second).rgba, picture.rgba);
    }
}

TEST(ConvertToNSImage, ThumbFromHEVCDecodedDataIsTheUprightThumbnailUncut) {
    HeicSpec spec = flatGrid(1, 1, 64, 64);
    spec.thumbnail = Size{40, 30};
    spec.exif = exifItemPayload(exifBlock(8, false));
    const auto data = openFixture(spec, "thumb.heic");
    const Picture turned = pictureOf(convertToNSImage::thumbFromHEVCDecodedData(data));
    EXPECT_EQ(turned.width, 30u);
    EXPECT_EQ(turned.height, 40u);

    spec.exif.reset();
    const auto upright = openFixture(spec, "upright.heic");
    std::shared_ptr<NSImage> image = convertToNSImage::thumbFromHEVCDecodedData(upright);
    // The image has pixels of its own: freeing the decoder's buffer leaves it whole.
    upright->freeMem();
    const Picture picture = pictureOf(image);
    EXPECT_EQ(picture.width, 40u);
    EXPECT_EQ(picture.height, 30u);
    expectPixels(picture, [](std::size_t, std::size_t) { return thumbnailColour(); });

    spec.thumbnail.reset();
    EXPECT_EQ(convertToNSImage::thumbFromHEVCDecodedData(openFixture(spec, "none.heic")), nullptr);
}

struct CutCase {
    const char* name;
    HeicSpec spec;
    Size expected;
    SourcePoint origin; // of the cut in the whole picture
};

// Without a thumbnail the whole picture is cut; tile borders show where the cut starts.
TEST(ConvertToNSImage, CutsTheWholePictureWhenThereIsNoThumbnail) {
    const CutCase cases[] = {
        {"320 x 240", flatGrid(1, 4, 80, 240), {205, 240}, {57, 0}},
        {"240 x 320", flatGrid(4, 1, 240, 80), {240, 280}, {0, 20}},
        {"4032 x 3024", flatGrid(2, 4, 1008, 1512), {2592, 3024}, {720, 0}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = openFixture(c.spec, "whole.heic");
        const Picture picture = pictureOf(convertToNSImage::thumb60x70FromHEVCDecodedData(data));
        ASSERT_EQ(picture.width, c.expected.width);
        ASSERT_EQ(picture.height, c.expected.height);
        expectPixels(picture, [&](std::size_t x, std::size_t y) {
            return gridColourAt(c.spec, x + c.origin.x, y + c.origin.y);
        });
        EXPECT_EQ(data->count(), 0u);
    }
}

TEST(ConvertToNSImage, UsesTheWholePictureWhenTheThumbnailCannotBeDecoded) {
    HeicSpec spec = flatGrid(2, 2, 64, 64);
    spec.thumbnail = Size{320, 240};
    spec.damage.extentItem = ItemRole::thumbnail;
    spec.damage.extentOffsetDelta = 1 << 24; // past the end of the file
    const auto data = openFixture(spec, "badthumb.heic");
    const Picture picture = pictureOf(convertToNSImage::thumb60x70FromHEVCDecodedData(data));
    // 128 x 128 cut to 109 x 128 from x 9.
    ASSERT_EQ(picture.width, 109u);
    ASSERT_EQ(picture.height, 128u);
    expectPixels(picture, [&](std::size_t x, std::size_t y) { return gridColourAt(spec, x + 9, y); });
}

// --- No picture ---

TEST(ConvertToNSImage, NilGivesNil) {
    EXPECT_EQ(convertToNSImage::fromHEVCDecodedData(nullptr), nullptr);
    EXPECT_EQ(convertToNSImage::refFromHEVCDecodedData(nullptr), nullptr);
    EXPECT_EQ(convertToNSImage::thumb60x70FromHEVCDecodedData(nullptr), nullptr);
    EXPECT_EQ(convertToNSImage::thumbFromHEVCDecodedData(nullptr), nullptr);
    EXPECT_EQ(convertToNSImage::cgImageFromRgb(nullptr, 4, 4), nullptr);
    EXPECT_EQ(convertToNSImage::orientImage(nullptr, 6), nullptr);
}

TEST(ConvertToNSImage, UndecodableTilesGiveNoPicture) {
    HeicSpec spec = flatGrid(2, 2, 64, 64);
    spec.damage.tilesWithoutHvcC = true;
    EXPECT_EQ(convertToNSImage::fromHEVCDecodedData(openFixture(spec, "broken.heic")), nullptr);
    EXPECT_EQ(convertToNSImage::refFromHEVCDecodedData(openFixture(spec, "broken.heic")), nullptr);
    EXPECT_EQ(convertToNSImage::thumb60x70FromHEVCDecodedData(openFixture(spec, "broken.heic")), nullptr);

    // The thumbnail path never needs the tiles.
    spec.thumbnail = Size{60, 70};
    const Picture thumb =
        pictureOf(convertToNSImage::thumb60x70FromHEVCDecodedData(openFixture(spec, "broken-thumb.heic")));
    EXPECT_EQ(thumb.width, 60u);
    EXPECT_EQ(thumb.height, 70u);
}

// Writes the grid's output size straight into its ImageGrid record (the writer's 0 means "the tiles'
// area"): version 0, flags 0, rows − 1, columns − 1, then the two 16-bit sides.
Bytes withGridOutputSize(const HeicSpec& spec, std::uint16_t width, std::uint16_t height) {
    Bytes file = writeHeic(spec);
    const Size output = outputSizeOf(spec);
    const Bytes record = {0,
                          0,
                          static_cast<std::uint8_t>(spec.rows - 1),
                          static_cast<std::uint8_t>(spec.columns - 1),
                          static_cast<std::uint8_t>(output.width >> 8),
                          static_cast<std::uint8_t>(output.width),
                          static_cast<std::uint8_t>(output.height >> 8),
                          static_cast<std::uint8_t>(output.height)};
    const auto at = std::search(file.begin(), file.end(), record.begin(), record.end());
    EXPECT_NE(at, file.end());
    if (at != file.end()) {
        at[4] = static_cast<std::uint8_t>(width >> 8);
        at[5] = static_cast<std::uint8_t>(width);
        at[6] = static_cast<std::uint8_t>(height >> 8);
        at[7] = static_cast<std::uint8_t>(height);
    }
    return file;
}

struct AbsurdCase {
    const char* name;
    std::string path;
};

// The grid's output size comes from the file: past a side of 65535, past 2^28 pixels or 0 there is no
// canvas, and the decoded tiles are freed.
TEST(ConvertToNSImage, AGridOfAbsurdOutputSizeGivesNoPicture) {
    const HeicSpec small = flatGrid(2, 2, 16, 16);
    const AbsurdCase cases[] = {
        {"wider than 65535", writeHeicFile(flatGrid(2, 2, 16, 16, 65536, 32), "wide.heic")},
        {"higher than 65535", writeHeicFile(flatGrid(2, 2, 16, 16, 32, 4000000000u), "high.heic")},
        {"more than 2^28 pixels", writeHeicFile(flatGrid(2, 2, 16, 16, 16385, 16385), "large.heic")},
        {"the largest sides", writeHeicFile(flatGrid(2, 2, 16, 16, 65535, 65535), "largest.heic")},
        {"width 0", writeFixtureFile(withGridOutputSize(small, 0, 32), "nowidth.heic")},
        {"size 0", writeFixtureFile(withGridOutputSize(small, 0, 0), "empty.heic")},
    };
    for (const AbsurdCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = HEVCDecodedData::initWithPath(c.path);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(convertToNSImage::fromHEVCDecodedData(data), nullptr);
        EXPECT_EQ(data->count(), 0u);
        EXPECT_EQ(data->getPointerImageAtIndex(0), nullptr);
        EXPECT_EQ(convertToNSImage::thumb60x70FromHEVCDecodedData(data), nullptr);
    }
}

// --- The phone photo ---

// The RGB bytes of a region of the picture.
Bytes regionOf(const Picture& picture, std::size_t x0, std::size_t y0, std::size_t width,
               std::size_t height) {
    Bytes rgb;
    for (std::size_t y = y0; y < y0 + height; ++y) {
        for (std::size_t x = x0; x < x0 + width; ++x) {
            const Rgb c = picture.at(x, y);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    }
    return rgb;
}

struct RegionCase {
    const char* reference;
    std::size_t x;
    std::size_t y;
    std::size_t width;
    std::size_t height;
};

TEST(ConvertToNSImage, ComposesThePhonePhoto) {
    const std::string path = testdata + "/real/phone-landscape.HEIC";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << "no " << path;
    }
    const Picture picture =
        pictureOf(convertToNSImage::fromHEVCDecodedData(HEVCDecodedData::initWithPath(path)));
    ASSERT_EQ(picture.width, 4032u);
    ASSERT_EQ(picture.height, 3024u);
    const RegionCase regions[] = {
        {"phone-landscape.ref-0-0-512x512.png", 0, 0, 512, 512},
        {"phone-landscape.ref-3520-2560-512x464.png", 3520, 2560, 512, 464},
    };
    for (const RegionCase& r : regions) {
        SCOPED_TRACE(r.reference);
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        const Bytes expected = readPngRgb(testdata + "/real/" + r.reference, width, height);
        ASSERT_EQ(width, r.width);
        ASSERT_EQ(height, r.height);
        EXPECT_GE(psnr(regionOf(picture, r.x, r.y, r.width, r.height), expected), 45.0);
    }

    const Picture thumb =
        pictureOf(convertToNSImage::thumb60x70FromHEVCDecodedData(HEVCDecodedData::initWithPath(path)));
    EXPECT_EQ(thumb.width, 205u);
    EXPECT_EQ(thumb.height, 240u);
}

} // namespace
