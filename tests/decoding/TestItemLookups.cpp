// The lookups of the grid, thumbnail and Exif items, over fixture files read by the HEIF reader.
#include "decoding/ItemLookups.h"
#include "platform/heif/HevcImageFileReader.h"
#include "tests/fixtures/HeicFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zkv::fixtures;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the fixture file, opens it in the reader, and keeps the root-level meta box's context id
// that every lookup below is called with; the reader is initialized in the body before that id is
// read from it.
struct OpenFile {
    explicit OpenFile(const HeicSpec& spec, const std::string& name) {
        reader.initialize(writeHeicFile(spec, name));
        contextId = reader.fileProperties().rootLevelMetaBoxProperties.contextId;
    }
    HevcImageFileReader reader;
    std::uint32_t contextId = 0;
};

// Runs the lookup and gives the text of a std::logic_error it throws; other exception types
// propagate, and a lookup that returns normally gives "(no failure)", so a wrong expectation shows
// up as a readable mismatch.
std::string failureOf(const std::function<void()>& lookup) {
    try {
        lookup();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "(no failure)";
}

// The default spec has a grid, so the expected result is the single primary item id.
TEST(ItemLookups, GridItemIdsNameTheGridOrFailWithTheIssueText) {
    HeicSpec spec;
    const OpenFile withGrid(spec, "grid.heic");
    EXPECT_EQ(zkv::gridItemIds(withGrid.reader, withGrid.contextId),
              std::vector<std::uint32_t>{itemIdsOf(spec).primary});

    spec.grid = false;
    const OpenFile single(spec, "single.heic");
    const std::string text = failureOf([&] { zkv::gridItemIds(single.reader, single.contextId); });
    // rfind at position 0 returns 0 only when the text begins with the given prefix, so anything
    // after the prefix may differ.
    EXPECT_EQ(
        text.rfind("Grid configuration not found! vexil currently only supports .heic images created on iOS "
                   "11 devices.\nIf you are certain this image was created on iOS 11, please open an issue "
                   "here:\n\nhttps://",
                   0),
        0u)
        << text;
}

TEST(ItemLookups, ThumbnailItemIdIsTheThmbItemOrZero) {
    HeicSpec spec;
    const OpenFile without(spec, "plain.heic");
    EXPECT_EQ(zkv::thumbnailItemId(without.reader, without.contextId, itemIdsOf(spec).primary), 0u);

    // An extra item with an auxl reference sits beside the thumbnail, so the lookup must pick the
    // thumbnail's reference and not just any reference to the primary item.
    spec.thumbnail = Size{32, 24};
    ExtraItem auxiliary;
    auxiliary.reference = ExtraReference::auxl;
    spec.extraItems = {auxiliary};
    const OpenFile with(spec, "thumb.heic");
    const HeicItemIds ids = itemIdsOf(spec);
    ASSERT_NE(ids.thumbnail, 0u);
    EXPECT_EQ(zkv::thumbnailItemId(with.reader, with.contextId, ids.primary), ids.thumbnail);
}

struct PayloadCase {
    const char* name;
    std::optional<Bytes> item; // the Exif item's bytes as stored; empty: no Exif item
    std::optional<Bytes> payload;
    const char* failure; // when payload is empty
};

// The marker is the five bytes "Exif" and 0; the cases show it is found only where all five bytes
// fit, so a marker ending one byte short fails, and an item of exactly five bytes succeeds.
TEST(ItemLookups, ExifPayloadStartsAtTheMarker) {
    const Bytes block = exifBlock(6, false);
    const Bytes fiveBytes = {'E', 'x', 'i', 'f', 0};
    const PayloadCase cases[] = {
        {"offset field before the block", exifItemPayload(block), block, nullptr},
        {"filler bytes before the block", exifItemPayload(block, 9), block, nullptr},
        {"marker at the last place it may stand", Bytes{1, 'E', 'x', 'i', 'f', 0},
         Bytes{'E', 'x', 'i', 'f', 0}, nullptr},
        {"marker in the last four bytes", Bytes{1, 2, 'E', 'x', 'i', 'f'}, std::nullopt,
         "Exif data not found"},
        {"exactly five bytes", fiveBytes, fiveBytes, nullptr},
        {"four bytes", Bytes{'E', 'x', 'i', 'f'}, std::nullopt, "Exif data not found"},
        {"no marker", exifItemPayload(exifWithoutMarker(block)), std::nullopt, "Exif data not found"},
        {"empty item", Bytes{}, std::nullopt, "Exif data is empty"},
        {"no Exif item", std::nullopt, std::nullopt, "Exif Data ID (cdsc) not found!"},
    };
    // Numbers the fixture files so that each case writes its own file.
    int file = 0;
    for (const PayloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeicSpec spec;
        spec.exif = c.item;
        const OpenFile open(spec, "exif" + std::to_string(file++) + ".heic");
        const std::uint32_t grid = itemIdsOf(spec).primary;
        // With an expected payload the bytes from the marker onward must match; otherwise the
        // failure text must match exactly.
        if (c.payload) {
            EXPECT_EQ(zkv::exifPayload(open.reader, open.contextId, grid), *c.payload);
        } else {
            EXPECT_EQ(failureOf([&] { zkv::exifPayload(open.reader, open.contextId, grid); }), c.failure);
        }
    }
}

TEST(ItemLookups, ReaderFailuresPassThrough) {
    HeicSpec spec;
    const OpenFile open(spec, "plain.heic");
    // A context id of contextId + 7 is not the file's context, so the reader's own exception must
    // reach the caller from both lookups.
    EXPECT_THROW(zkv::thumbnailItemId(open.reader, open.contextId + 7, 1),
                 ImageFileReaderInterface::FileReaderException);
    EXPECT_THROW(zkv::exifPayload(open.reader, open.contextId + 7, 1),
                 ImageFileReaderInterface::FileReaderException);
}

} // namespace
