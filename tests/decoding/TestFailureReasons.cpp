// Why a photo gives no decoder object or no tiles: the reason in one line, as the conversion reports it.
#include "decoding/HEVCDecodedData.h"
#include "tests/fixtures/FixtureFolder.h"
#include "tests/fixtures/HeicFixture.h"

#include <gtest/gtest.h>
#include <string>

using namespace zkv::fixtures;

namespace {

// Each case is a path that initWithPath must refuse. The reason it writes back must begin with the
// expected text and stay on one line.
TEST(FailureReasons, AFileThatGivesNoObjectTellsWhy) {
    const std::string folder = FixtureFolder::current().path().string();
    HeicSpec noGrid;
    noGrid.grid = false;
    // The JPEG case stores JPEG header bytes under a .heic name, so the extension alone cannot get
    // it past the check. The folder case passes the fixture folder itself.
    const struct {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
        {"no path", "", "the photo has no path"},
        {"missing", folder + "/missing.heic", "No such file or directory"},
        {"a folder", folder, "not a regular file"},
        {"JPEG bytes", writeFixtureFile({0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F'}, "photo.heic"),
         "not a HEIF file"},
        {"no grid", writeHeicFile(noGrid, "single.heic"), "Grid configuration not found!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from "unchanged" makes a refusal that writes no reason fail the prefix check.
        std::string reason = "unchanged";
        EXPECT_EQ(HEVCDecodedData::initWithPath(c.path, &reason), nullptr);
        // rfind from position 0 matches only at the start, so this tests a prefix, and a system
        // message may follow the expected text.
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << "one line";
    }
}

TEST(FailureReasons, ATileExtentPastTheEndOfTheFileIsNamed) {
    HeicSpec spec;
    // 1 << 20 lengthens one tile extent by 1048576 bytes, so it runs past the file. Opening must
    // still succeed, and the failure only appears once decodeImage keeps no tiles.
    spec.damage.extentLengthDelta = 1 << 20;
    const auto photo = HEVCDecodedData::initWithPath(writeHeicFile(spec, "past-end.heic"));
    ASSERT_NE(photo, nullptr);
    photo->decodeImage();
    EXPECT_EQ(photo->count(), 0u);
    EXPECT_EQ(photo->failureReason(), "iloc: extent past the end of the file");
}

} // namespace
