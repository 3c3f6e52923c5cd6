// The decoder object over the real phone photo, the conformance files and fixture files made for
// each edge case.
#include "decoding/HEVCDecodedData.h"
#include "tests/fixtures/HeicFixture.h"
#include "tests/fixtures/ReferencePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace zkv::fixtures;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Tests that need files from this folder skip themselves when the files are absent.
const std::string testdata = ZKV_TESTDATA_DIR;

// Writes the file the spec describes and opens it; the result is null when initWithPath refuses
// the file.
std::shared_ptr<HEVCDecodedData> openFixture(const HeicSpec& spec, const std::string& name) {
    return HEVCDecodedData::initWithPath(writeHeicFile(spec, name));
}

// Copies one tile as width × height × 3 RGB bytes. It is empty when the index has no tile, as
// before decodeImage or at count() and above.
Bytes tileBytes(const HEVCDecodedData& photo, std::uint64_t index) {
    const std::uint8_t* pixels = photo.getPointerImageAtIndex(index);
    const CGSize size = photo.getSizeImageAtIndex(index);
    if (!pixels) {
        return {};
    }
    return Bytes(pixels, pixels + static_cast<std::size_t>(size.width * size.height * 3));
}

int largestDifference(const Bytes& pixels, Rgb colour) {
    // Empty pixels count as the worst difference, 255, so a missing tile fails a ≤ 2 check instead
    // of passing with nothing to compare.
    int largest = pixels.empty() ? 255 : 0;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) {
        largest = std::max({largest, std::abs(pixels[i] - colour.r), std::abs(pixels[i + 1] - colour.g),
                            std::abs(pixels[i + 2] - colour.b)});
    }
    return largest;
}

// Checks a tile's reported size and that every pixel is within 2 of the colour.
void expectFlatTile(const HEVCDecodedData& photo, std::uint64_t index, Rgb colour, CGSize size) {
    SCOPED_TRACE(testing::Message() << "tile " << index);
    EXPECT_EQ(photo.getSizeImageAtIndex(index).width, size.width);
    EXPECT_EQ(photo.getSizeImageAtIndex(index).height, size.height);
    EXPECT_LE(largestDifference(tileBytes(photo, index), colour), 2);
}

TEST(HEVCDecodedData, DecodesThePhonePhoto) {
    const std::string path = testdata + "/real/phone-landscape.HEIC";
    const std::string reference = testdata + "/real/phone-landscape.ref-0-0-512x512.png";
    // Skips rather than fails when the photo or its reference picture is not in the test data.
    if (!std::filesystem::exists(path) || !std::filesystem::exists(reference)) {
        GTEST_SKIP() << "no " << path;
    }
    const auto photo = HEVCDecodedData::initWithPath(path);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->orientation(), 1u);
    EXPECT_NE(photo->getPointerThumbData(), nullptr);
    EXPECT_EQ(photo->getThumbSize().width, 320);
    EXPECT_EQ(photo->getThumbSize().height, 240);

    // Tile size and count are only known after decodeImage; the thumbnail is available before it.
    photo->decodeImage();
    EXPECT_EQ(photo->width(), 4032u);
    EXPECT_EQ(photo->height(), 3024u);
    EXPECT_EQ(photo->columns(), 8u);
    EXPECT_EQ(photo->count(), 60u);

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The reference holds tile 0 as a 512×512 RGB picture.
    const Bytes expected = readPngRgb(reference, width, height);
    ASSERT_EQ(width, 512u);
    ASSERT_EQ(height, 512u);
    const Bytes tile = tileBytes(*photo, 0);
    ASSERT_EQ(tile.size(), expected.size());
    // At least 45 dB PSNR allows small rounding differences between decoders instead of demanding
    // identical bytes.
    EXPECT_GE(psnr(tile, expected), 45.0);
}

// These streams hold their picture back until the decoder is told that the stream has ended.
TEST(HEVCDecodedData, DecodesTheConformanceGrids) {
    // GTEST_SKIP inside the loop also skips the files that come after the missing one.
    for (const char* name : {"C007.heic", "C022.heic"}) {
        const std::string path = testdata + "/conformance/" + name;
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << "no " << path;
        }
        SCOPED_TRACE(name);
        const auto photo = HEVCDecodedData::initWithPath(path);
        ASSERT_NE(photo, nullptr);
        photo->decodeImage();
        // Four tiles are expected; index 3 is the last one.
        ASSERT_EQ(photo->count(), 4u);
        EXPECT_EQ(photo->getSizeImageAtIndex(3).width, 1280);
        EXPECT_EQ(photo->getSizeImageAtIndex(3).height, 720);
    }
}

// Every case must be refused with nothing written to standard output.
TEST(HEVCDecodedData, FilesThatAreNoGridPhotoGiveNil) {
    HeicSpec single;
    single.grid = false;
    HeicSpec cut;
    cut.damage.cutAt = 300;
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F',  0,
                        1,    1,    0,    0,    1,    0,    1,   0,   0,   0xFF, 0xD9};
    // Shorter than the 8 bytes of a box header.
    const Bytes sevenBytes = {0, 0, 0, 0x18, 'f', 't', 'y'};
    // A complete 16-byte ftyp box, with no meta box after it.
    const Bytes ftypOnly = {0, 0, 0, 0x10, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0};
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"JPEG file", writeFixtureFile(jpeg, "photo.jpg")},
        {"7-byte file", writeFixtureFile(sevenBytes, "seven.heic")},
        {"ftyp box and nothing else", writeFixtureFile(ftypOnly, "ftyp.heic")},
        {"HEIF without a grid", writeHeicFile(single, "single.heic")},
        {"HEIF cut short", writeHeicFile(cut, "cut.heic")},
        {"missing file", writeHeicFile(HeicSpec{}, "there.heic") + ".missing"},
        {"folder", std::filesystem::temp_directory_path().string()},
        {"empty path", ""},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        // Captures standard output so the test can check that each refusal is silent.
        testing::internal::CaptureStdout();
        EXPECT_EQ(HEVCDecodedData::initWithPath(path), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

// One Exif layout with the orientation it must give and the exact text it must print.
struct OrientationCase {
    const char* name;
    std::optional<Bytes> exif; // the Exif item as stored
    std::uint64_t orientation;
    const char* written; // on standard output
};

TEST(HEVCDecodedData, ReadsTheOrientationFromTheExifItem) {
    // Orientation 6 in little-endian order; the damaged cases below are all built from this block.
    const Bytes block = exifBlock(6, true);
    ExifSpec longOrientation;
    // Type 4 stores the orientation as LONG. The expected orientation of 0 shows that only another
    // storage type is read.
    longOrientation.orientationType = 4;
    std::vector<OrientationCase> cases = {
        {"no Exif item", std::nullopt, 0, ""},
        {"empty Exif item", Bytes{}, 0, ""},
        {"no Exif marker", exifItemPayload(exifWithoutMarker(block)), 0, ""},
        {"bytes before the marker", exifItemPayload(block, 7), 6, ""},
        {"IFD0 offset past the end", exifItemPayload(exifWithIfdOffset(block, 5000)), 0,
         "Error parsing EXIF: code 1985\n"},
        {"entry count past the end", exifItemPayload(exifWithEntryCount(block, 40)), 0,
         "Error parsing EXIF: code 1985\n"},
        {"orientation of type LONG", exifItemPayload(exifBlock(longOrientation)), 0, ""},
    };
    // Adds 16 cases: every value from 1 to 8 in both byte orders, each expected to read back
    // unchanged.
    for (const bool littleEndian : {true, false}) {
        for (std::uint16_t value = 1; value <= 8; ++value) {
            cases.push_back({littleEndian ? "little-endian" : "big-endian",
                             exifItemPayload(exifBlock(value, littleEndian)), value, ""});
        }
    }
    // Gives each case its own file name.
    int file = 0;
    for (const OrientationCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", orientation " << c.orientation);
        HeicSpec spec;
        spec.exif = c.exif;
        const std::string path = writeHeicFile(spec, "exif" + std::to_string(file++) + ".heic");
        testing::internal::CaptureStdout();
        const auto photo = HEVCDecodedData::initWithPath(path);
        // Reads the capture before the ASSERT, so capturing ends even when the photo is null.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.written);
        ASSERT_NE(photo, nullptr);
        EXPECT_EQ(photo->orientation(), c.orientation);
    }
}

// The thumbnail decodes on first access and comes back as the same pointer later. A count of 0
// shows that reading it decodes no tiles.
TEST(HEVCDecodedData, ThumbnailIsDecodedOnceAndKept) {
    HeicSpec spec;
    spec.thumbnail = Size{40, 30};
    const auto photo = openFixture(spec, "thumb.heic");
    ASSERT_NE(photo, nullptr);
    const std::uint8_t* pixels = photo->getPointerThumbData();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(photo->getThumbSize().width, 40);
    EXPECT_EQ(photo->getThumbSize().height, 30);
    EXPECT_LE(largestDifference(Bytes(pixels, pixels + 40 * 30 * 3), thumbnailColour()), 2);
    EXPECT_EQ(photo->getPointerThumbData(), pixels);
    EXPECT_EQ(photo->count(), 0u);
}

// Without a thumbnail, repeated calls keep giving null and a 0×0 size.
TEST(HEVCDecodedData, NoThumbnailGivesNullOnEveryCall) {
    const auto photo = openFixture(HeicSpec{}, "plain.heic");
    ASSERT_NE(photo, nullptr);
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(photo->getPointerThumbData(), nullptr);
        EXPECT_EQ(photo->getThumbSize().width, 0);
        EXPECT_EQ(photo->getThumbSize().height, 0);
    }
}

// Twelve 32×16 tiles cover 128×48, but the output is 120×40. width() and height() report the
// output size, while each tile keeps its full coded size.
TEST(HEVCDecodedData, DecodesEveryTileInRasterOrder) {
    HeicSpec spec;
    spec.rows = 3;
    spec.columns = 4;
    spec.tileWidth = 32;
    spec.tileHeight = 16;
    spec.outputWidth = 120;
    spec.outputHeight = 40;
    const auto photo = openFixture(spec, "grid.heic");
    ASSERT_NE(photo, nullptr);
    // No tile exists before decodeImage.
    EXPECT_EQ(photo->getPointerImageAtIndex(0), nullptr);
    photo->decodeImage();
    EXPECT_EQ(photo->width(), 120u);
    EXPECT_EQ(photo->height(), 40u);
    EXPECT_EQ(photo->columns(), 4u);
    ASSERT_EQ(photo->count(), 12u);
    for (std::uint64_t i = 0; i < 12; ++i) {
        expectFlatTile(*photo, i, tileColour(i), {32, 16});
    }
    // Index 12 equals count(), so it gives null and a 0×0 size.
    EXPECT_EQ(photo->getPointerImageAtIndex(12), nullptr);
    EXPECT_EQ(photo->getSizeImageAtIndex(12).width, 0);
    EXPECT_EQ(photo->getSizeImageAtIndex(12).height, 0);
}

TEST(HEVCDecodedData, ConvertsTilesOfEitherRangeToTheirColours) {
    for (const bool fullRange : {true, false}) {
        SCOPED_TRACE(fullRange ? "full range" : "limited range");
        HeicSpec spec;
        spec.fullRange = fullRange;
        const auto photo = openFixture(spec, fullRange ? "full.heic" : "limited.heic");
        ASSERT_NE(photo, nullptr);
        photo->decodeImage();
        ASSERT_EQ(photo->count(), 4u);
        for (std::uint64_t i = 0; i < 4; ++i) {
            expectFlatTile(*photo, i, tileColour(i), {64, 64});
        }
    }
}

// The odd tile sizes 17 and 13 leave half-size chroma rounded up; the last column and row must
// still convert.
TEST(HEVCDecodedData, OddTileSizesConvertAtFullSize) {
    HeicSpec spec;
    spec.tileWidth = 17;
    spec.tileHeight = 13;
    const auto photo = openFixture(spec, "odd.heic");
    ASSERT_NE(photo, nullptr);
    photo->decodeImage();
    ASSERT_EQ(photo->count(), 4u);
    for (std::uint64_t i = 0; i < 4; ++i) {
        expectFlatTile(*photo, i, tileColour(i), {17, 13});
    }
}

// Calling freeMem twice must be harmless. It drops the tiles but keeps the dimensions, the column
// count and the thumbnail, and a new decode gives the same bytes. Here 128 is the default 2
// columns of 64.
TEST(HEVCDecodedData, FreeMemLetsEverythingBeDecodedAgain) {
    HeicSpec spec;
    spec.thumbnail = Size{32, 32};
    const auto photo = openFixture(spec, "again.heic");
    ASSERT_NE(photo, nullptr);
    photo->decodeImage();
    ASSERT_NE(photo->getPointerThumbData(), nullptr);
    ASSERT_EQ(photo->count(), 4u);
    const Bytes first = tileBytes(*photo, 3);

    photo->freeMem();
    photo->freeMem();
    EXPECT_EQ(photo->count(), 0u);
    EXPECT_EQ(photo->getPointerImageAtIndex(0), nullptr);
    EXPECT_EQ(photo->width(), 128u);
    EXPECT_EQ(photo->columns(), 2u);
    EXPECT_NE(photo->getPointerThumbData(), nullptr);

    photo->decodeImage();
    EXPECT_EQ(photo->count(), 4u);
    EXPECT_EQ(tileBytes(*photo, 3), first);
}

// decodeImage appends rather than replaces, so two calls give 8 tiles, with tile i repeating tile
// i % 4.
TEST(HEVCDecodedData, ASecondDecodeAppendsASecondSet) {
    const auto photo = openFixture(HeicSpec{}, "twice.heic");
    ASSERT_NE(photo, nullptr);
    photo->decodeImage();
    photo->decodeImage();
    ASSERT_EQ(photo->count(), 8u);
    for (std::uint64_t i = 0; i < 8; ++i) {
        expectFlatTile(*photo, i, tileColour(i % 4), {64, 64});
    }
}

struct ExtraCase {
    const char* name;
    ExtraReference reference;
    std::uint64_t count;
};

// An extra coded item that nothing references becomes a fifth tile; a thmb or auxl reference keeps
// it out of the tiles.
TEST(HEVCDecodedData, CodedItemsWithoutAReferenceAreFurtherTiles) {
    const ExtraCase cases[] = {
        {"no reference", ExtraReference::none, 5},
        {"thumbnail", ExtraReference::thmb, 4},
        {"auxiliary", ExtraReference::auxl, 4},
    };
    for (const ExtraCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeicSpec spec;
        ExtraItem extra;
        extra.width = 64;
        extra.height = 64;
        extra.reference = c.reference;
        spec.extraItems = {extra};
        const auto photo = openFixture(spec, std::string(c.name) + ".heic");
        ASSERT_NE(photo, nullptr);
        photo->decodeImage();
        ASSERT_EQ(photo->count(), c.count);
        if (c.count == 5) {
            expectFlatTile(*photo, 4, extraItemColour(0), {64, 64});
        }
    }
}

// The file with the first property association of these items (their "hvcC", as the fixtures
// write them) made a copy of the second (their "ispe"): the items then carry no decoder
// configuration of their own.
Bytes withoutOwnConfiguration(Bytes file, const std::vector<std::uint32_t>& ids) {
    // Takes the first "ipma" bytes as the box type. Four bytes on, the full box starts with
    // version, then flags, then a big-endian entry count.
    const std::string type = "ipma";
    const auto found = std::search(file.begin(), file.end(), type.begin(), type.end());
    EXPECT_NE(found, file.end());
    std::size_t at = static_cast<std::size_t>(found - file.begin()) + 4;
    // From version 1 on, item IDs take 4 bytes instead of 2.
    const bool longIds = file[at] >= 1;
    // Flag bit 0 widens each property association to 2 bytes.
    const std::size_t indexSize = (file[at + 3] & 1) != 0 ? 2 : 1;
    const std::uint32_t entries =
        (file[at + 4] << 24) | (file[at + 5] << 16) | (file[at + 6] << 8) | file[at + 7];
    at += 8;
    for (std::uint32_t e = 0; e < entries; ++e) {
        std::uint32_t item = 0;
        for (int i = 0; i < (longIds ? 4 : 2); ++i) {
            item = (item << 8) | file[at++];
        }
        const std::uint8_t associations = file[at++];
        // Only entries with at least two associations change: associations [a, b, ...] become [b,
        // b, ...].
        if (std::find(ids.begin(), ids.end(), item) != ids.end() && associations >= 2) {
            std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at + indexSize), indexSize,
                        file.begin() + static_cast<std::ptrdiff_t>(at));
        }
        // Steps past the association bytes of every entry, changed or not.
        at += associations * indexSize;
    }
    return file;
}

TEST(HEVCDecodedData, EveryTileDecodesWithTheFirstTilesParameterSets) {
    HeicSpec spec;
    const HeicItemIds ids = itemIdsOf(spec);
    // Every tile but the first loses its own configuration.
    const std::vector<std::uint32_t> laterTiles(ids.tiles.begin() + 1, ids.tiles.end());
    const std::string path =
        writeFixtureFile(withoutOwnConfiguration(writeHeic(spec), laterTiles), "shared.heic");
    HevcImageFileReader reader;
    reader.initialize(path);
    const std::uint32_t context = reader.fileProperties().rootLevelMetaBoxProperties.contextId;
    ImageFileReaderInterface::DataVector stream;
    for (const std::uint32_t id : laterTiles) {
        // Each later tile must fail to give decodable data by itself. This shows the edit took
        // effect before the decoder is asked to decode those tiles anyway.
        EXPECT_ANY_THROW(reader.decodableItemData(context, id, id, stream))
            << "tile " << id << " has its own";
    }

    const auto photo = HEVCDecodedData::initWithPath(path);
    ASSERT_NE(photo, nullptr);
    photo->decodeImage();
    ASSERT_EQ(photo->count(), 4u);
    for (std::uint64_t i = 0; i < 4; ++i) {
        expectFlatTile(*photo, i, tileColour(i), {64, 64});
    }
}

// Turns tile i's slice into a NAL unit that codes no picture: its stream is then parameter sets
// and nothing the decoder can show.
std::string fileWithoutPictureInTile(const HeicSpec& spec, std::size_t tile, const std::string& name) {
    Bytes file = writeHeic(spec);
    // Encoding the tile's picture again yields the bytes the fixture stored, so a search finds the
    // slice in the file. The first byte of a NAL unit holds its type shifted left by one.
    const Bytes slice = encodePicture(tilePictureOf(spec, tile)).nalUnits.front();
    const auto at = std::search(file.begin(), file.end(), slice.begin(), slice.end());
    EXPECT_NE(at, file.end());
    if (at != file.end()) {
        *at = 39 << 1; // prefix SEI
    }
    return writeFixtureFile(file, name);
}

// Tile 4 of 6 has no picture. Decoding writes exactly one error line and keeps none of the tiles,
// not even those before it.
TEST(HEVCDecodedData, ATileThatFailsLeavesNoTiles) {
    HeicSpec spec;
    spec.rows = 2;
    spec.columns = 3;
    const auto photo = HEVCDecodedData::initWithPath(fileWithoutPictureInTile(spec, 4, "broken-tile.heic"));
    ASSERT_NE(photo, nullptr);
    testing::internal::CaptureStderr();
    photo->decodeImage();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.rfind("Error decoding frame: ", 0), 0u) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
    EXPECT_EQ(photo->count(), 0u);
    EXPECT_EQ(photo->getPointerImageAtIndex(0), nullptr);
}

// A failed thumbnail is not remembered: every call tries again, writes the error again and gives
// null.
TEST(HEVCDecodedData, AThumbnailThatFailsIsTriedAgain) {
    HeicSpec spec;
    spec.thumbnail = Size{24, 24};
    Bytes file = writeHeic(spec);
    PictureSpec thumbnail;
    thumbnail.width = 24;
    thumbnail.height = 24;
    thumbnail.colour = thumbnailColour();
    const Bytes slice = encodePicture(thumbnail).nalUnits.front();
    const auto at = std::search(file.begin(), file.end(), slice.begin(), slice.end());
    ASSERT_NE(at, file.end());
    *at = 39 << 1;
    const auto photo = HEVCDecodedData::initWithPath(writeFixtureFile(file, "broken-thumb.heic"));
    ASSERT_NE(photo, nullptr);
    for (int call = 0; call < 2; ++call) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(photo->getPointerThumbData(), nullptr);
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written.rfind("Error decoding frame: ", 0), 0u) << written;
    }
    EXPECT_EQ(photo->getThumbSize().width, 0);
}

// More tiles than the decoder runs threads for: the rest run on the calling thread, in order.
TEST(HEVCDecodedData, DecodesMoreTilesThanItStartsThreads) {
    HeicSpec spec;
    spec.rows = 18;
    spec.columns = 16;
    spec.tileWidth = 8;
    spec.tileHeight = 8;
    spec.tilePixels = [](std::size_t i, std::uint32_t width, std::uint32_t height) {
        return flatPixels(tileColour(i % 5), width, height);
    };
    const auto photo = openFixture(spec, "many.heic");
    ASSERT_NE(photo, nullptr);
    photo->decodeImage();
    ASSERT_EQ(photo->count(), 288u);
    for (std::uint64_t i = 0; i < 288; ++i) {
        expectFlatTile(*photo, i, tileColour(i % 5), {8, 8});
    }
}

// Decodes two files of different ranges one after the other and then on two threads at once; the
// tiles must match byte for byte.
TEST(HEVCDecodedData, TwoObjectsOnTwoThreadsGiveWhatOneAfterTheOtherGives) {
    std::vector<std::string> paths;
    for (int k = 0; k < 2; ++k) {
        HeicSpec spec;
        spec.rows = 2;
        spec.columns = 3;
        spec.fullRange = k == 0;
        // Gradient tiles vary inside each tile, so mixed-up pixels between objects would show.
        spec.tilePixels = gradientPixels;
        paths.push_back(writeHeicFile(spec, "threads" + std::to_string(k) + ".heic"));
    }
    // Gives no tiles when the file is refused.
    const auto decodeAll = [](const std::string& path) {
        std::vector<Bytes> tiles;
        const auto photo = HEVCDecodedData::initWithPath(path);
        if (photo) {
            photo->decodeImage();
            for (std::uint64_t i = 0; i < photo->count(); ++i) {
                tiles.push_back(tileBytes(*photo, i));
            }
        }
        return tiles;
    };
    std::vector<std::vector<Bytes>> alone;
    for (const std::string& path : paths) {
        alone.push_back(decodeAll(path));
        ASSERT_EQ(alone.back().size(), 6u);
    }
    std::vector<std::vector<Bytes>> together(paths.size());
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        // Each thread writes only its own slot k, so the threads need no lock.
        threads.emplace_back([&, k] { together[k] = decodeAll(paths[k]); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(together, alone);
}

} // namespace
