// The processing run through the real conversion screen: ticks and their percentages, chunks, what each
// kind of file leaves in its record, the state the run ends in, the thumbnail files, cancel, and drops
// during a run.
#include "Core/View/ZKVThumbsViewController.h"
#include "platform/foundation/NSTemporaryDirectory.h"
#include "tests/core/PipelineTestSupport.h"

#include <algorithm>
#include <regex>

namespace {

using zkv::test::text;

// Each test drops files on the conversion screen held in screen and drives the run with runToEnd,
// whose result the tests read as the header percentages, one entry per tick.
class Processing : public zkv::test::PipelineTest {
protected:
    // The screen the router shows now, when it is the thumbnails screen.
    static std::shared_ptr<ZKVThumbsViewController> thumbsScreen() {
        return std::dynamic_pointer_cast<ZKVThumbsViewController>(
            ZKVRouter::shared()->currentViewController());
    }

    // Names run upward from IMG_1000.HEIC, so count 3 gives IMG_1000, IMG_1001 and IMG_1002, and
    // the paths from one call are all distinct.
    std::vector<std::string> heicPhotos(std::size_t count) {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < count; ++i) {
            paths.push_back(heicPhoto("IMG_" + std::to_string(1000 + i) + ".HEIC"));
        }
        return paths;
    }

    // The broken, some-broken and cancelled endings are checked with this: the cancel flag is
    // lowered and the tick counter is back at zero, which the cancel test relies on before its
    // second run.
    void expectRunCleared() {
        EXPECT_FALSE(screen->isCancelled());
        EXPECT_EQ(screen->progressHit(), 0);
    }
};

// With three records pcPerCommand is 100 / 3 ≈ 33.33, and the ticks read 33%, 66%, 100%: the shown
// percentage drops the fraction, since 2 × 33.33 = 66.67 appears as 66.
TEST_F(Processing, ThreePhotosTickAThirdEachThenShowTheThumbnailsScreenWithTheRecords) {
    screen->filesDropped(urlsOf(heicPhotos(3)));
    // Before any tick the header already reads 0% and the state button is rewired to cancel the
    // run.
    EXPECT_EQ(text(screen->headerLabel()), "0%");
    EXPECT_EQ(screen->boxButton()->title(), "Cancel");
    EXPECT_EQ(screen->boxButton()->action(), "cancelTask");
    EXPECT_DOUBLE_EQ(screen->pcPerCommand(), 100.0 / 3);

    EXPECT_EQ(runToEnd(), (std::vector<std::string>{"33%", "66%", "100%"}));
    EXPECT_EQ(text(screen->headerLabel()), "100%");
    for (const std::shared_ptr<CAShapeLayer>& arc : screen->animatedProgress()->CAProgressArcs()) {
        EXPECT_DOUBLE_EQ(arc->strokeEnd(), 1.0);
    }
    std::shared_ptr<ZKVThumbsViewController> thumbs = thumbsScreen();
    ASSERT_NE(thumbs, nullptr);
    ASSERT_TRUE(thumbs->imagesData().has_value());
    EXPECT_EQ(*thumbs->imagesData(), screen->imagesDataI());
}

TEST_F(Processing, ARunTurnsTheStateCircleBlueAndFiveWide) {
    screen->filesDropped(urlsOf(heicPhotos(1)));
    const std::shared_ptr<CAShapeLayer>& circle = screen->animatedCircle()->CACircleLayer();
    EXPECT_EQ(zkv::RGBA::fromCGColor(circle->strokeColor()),
              zkv::RGBA::fromCGColor(NSColor::blueColor()->CGColor()));
    EXPECT_DOUBLE_EQ(circle->lineWidth(), 5.0);
    runToEnd();
}

// 150 records give 100 / 150 ≈ 0.667 per record, so the first ticks are 0.67, 1.33 and 2.00, shown
// as 0%, 1% and 2%; the same path listed 150 times still makes 150 records.
TEST_F(Processing, AHundredAndFiftyRecordsTickTwoThirdsOfAPercentEach) {
    const std::string jpeg = imageFile("source.jpg", NSBitmapImageFileTypeJPEG, 8, 8);
    std::vector<std::string> paths(150, jpeg);
    screen->filesDropped(urlsOf(paths));
    std::vector<std::string> ticks = runToEnd();
    ASSERT_EQ(ticks.size(), 150U);
    EXPECT_EQ(std::vector<std::string>(ticks.begin(), ticks.begin() + 3),
              (std::vector<std::string>{"0%", "1%", "2%"}));
    EXPECT_NE(thumbsScreen(), nullptr);
}

// 26 records split into chunk 0 (indices 0 to 24) and chunk 1 (index 25); decodeChunk is called
// directly on a fresh list, and formatIssue, which a JPEG record ends with, marks a handled
// record.
TEST_F(Processing, EachTaskTakesAChunkOfTwentyFiveRecordsInListOrder) {
    const std::string jpeg = imageFile("source.jpg", NSBitmapImageFileTypeJPEG, 8, 8);
    screen->filesDropped(urlsOf(std::vector<std::string>(26, jpeg)));
    EXPECT_EQ(runToEnd().size(), 26U) << "both tasks count their records";

    ZKVDataList records;
    for (int i = 0; i < 26; ++i) {
        auto record = std::make_shared<ZKVData>();
        record->setId(i);
        record->setFilePath(NSURL::fileURLWithPath(jpeg));
        records.push_back(record);
    }
    auto handled = [&] {
        std::vector<int> ids;
        for (const std::shared_ptr<ZKVData>& record : records) {
            if (record->formatIssue()) {
                ids.push_back(static_cast<int>(*record->id()));
            }
        }
        return ids;
    };
    // The counter is read first so that only the 26 ticks from the two direct calls are awaited
    // below.
    const std::int64_t ticks = screen->progressHit();
    screen->decodeChunk(records, 1);
    // Running chunk 1 before chunk 0 shows that it touches record 25 alone.
    EXPECT_EQ(handled(), std::vector<int>{25}) << "the second chunk holds only the last record";
    screen->decodeChunk(records, 0);
    EXPECT_EQ(handled().size(), 26U);
    // The ticks reach progressHit through the main queue, so the queue is pumped until all 26
    // arrive, for at most 60 seconds.
    EXPECT_TRUE(zkv::dispatch::runMainQueueUntil([&] { return screen->progressHit() == ticks + 26; },
                                                 std::chrono::seconds(60)));
}

// Every kind of file the run tells apart, in one run: what its record ends with, and whether it ticks.
TEST_F(Processing, EachKindOfFileLeavesItsRecordAsTheTableSays) {
    // The JPEG and PNG files carry a .heic name, so only their content sets them apart from the
    // HEIC photo.
    const std::string heic = heicPhoto("good.HEIC");
    const std::string jpegNamedHeic = imageFile("jpeg.heic", NSBitmapImageFileTypeJPEG, 16, 16);
    const std::string png = imageFile("png.heic", NSBitmapImageFileTypePNG, 16, 16);
    const std::string gif =
        writeFile("anim.heic", zkv::test::Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0});
    const std::string plain = writeFile("notes.heic", zkv::test::Bytes{'h', 'e', 'l', 'l', 'o'});
    const std::string undecodable = brokenHeic("undecodable.heic");
    const std::string missing = (folder() / "missing.heic").string();
    struct Case {
        std::string path;
        bool thumb;
        bool broken;
        std::optional<std::string> originalFormat;
    };
    const Case cases[] = {
        {heic, true, false, std::nullopt},    {jpegNamedHeic, false, false, "JPEG"},
        {png, false, false, "PNG"},           {gif, false, true, "GIF"},
        {plain, false, true, "Unknown"},      {undecodable, true, false, std::nullopt},
        {missing, false, true, std::nullopt},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        paths.push_back(c.path);
    }
    testing::internal::CaptureStdout();
    screen->filesDropped(urlsOf(paths));
    const std::size_t ticks = runToEnd().size();
    const std::string printed = testing::internal::GetCapturedStdout();

    // Seven files give six ticks: the undecodable HEIC file is the only one that does not tick.
    EXPECT_EQ(ticks, 6U) << "all but the HEIC file without a decoder";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::shared_ptr<ZKVData>& record = screen->imagesDataI()[i];
        SCOPED_TRACE(*record->fileName());
        EXPECT_EQ(record->thumb() != nullptr, c.thumb);
        // hasImage is set to false on exactly the records that got a thumbnail URL and stays empty
        // on the others.
        EXPECT_EQ(record->hasImage(), c.thumb ? std::optional<bool>(false) : std::nullopt);
        EXPECT_EQ(record->isBroken(), c.broken);
        // formatIssue is the opposite of having a thumbnail: the JPEG, PNG, GIF, text and missing
        // files all carry it.
        EXPECT_EQ(record->formatIssue(), !c.thumb);
        EXPECT_EQ(record->originalFormat(), c.originalFormat);
    }
    EXPECT_TRUE(std::filesystem::exists(screen->imagesDataI()[0]->thumb()->path()));
    // Records 0 and 5 both name a thumbnail, but only the decodable photo's file exists.
    EXPECT_FALSE(std::filesystem::exists(screen->imagesDataI()[5]->thumb()->path()))
        << "a HEIC file without a decoder names a thumbnail that is never written";
    EXPECT_NE(printed.find("Using Thumb!\n"), std::string::npos);

    EXPECT_EQ(text(screen->headerLabel()), "Oops...");
    // Only the three broken records (GIF, text, missing) are counted; the JPEG and PNG files carry
    // formatIssue but are not counted.
    EXPECT_EQ(text(screen->descriptionLabel()), "3 files are not HEIC.");
    EXPECT_EQ(screen->boxButton()->action(), "continueBtnAction");
    expectRunCleared();
}

TEST_F(Processing, TheThumbnailIsAJpegFileNamedByAUuidAndTheFormat) {
    screen->filesDropped(urlsOf(heicPhotos(1)));
    runToEnd();
    const std::shared_ptr<NSURL>& thumb = screen->imagesDataI()[0]->thumb();
    ASSERT_NE(thumb, nullptr);
    // The last path component must be an upper-case UUID followed by .png, while the bytes start
    // with the JPEG signature.
    EXPECT_TRUE(
        std::regex_match(thumb->lastPathComponent(),
                         std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png")));
    // parent_path is taken on both sides, so a temporary directory given with a trailing
    // separator, such as /tmp/x/, yields /tmp/x, the thumbnail's own folder.
    EXPECT_EQ(std::filesystem::path(thumb->path()).parent_path(),
              std::filesystem::path(NSTemporaryDirectory()).parent_path());
    EXPECT_TRUE(zkv::test::startsWith(zkv::test::readFile(thumb->path()), zkv::test::jpegSignature));
    std::shared_ptr<NSImage> picture = NSImage::initWithContentsOfFile(thumb->path());
    ASSERT_NE(picture, nullptr);
    // A 48-pixel-high thumbnail cut to 6:7 is 48 × 6 / 7 ≈ 41.1, so 41 pixels wide.
    EXPECT_EQ(picture->size().height, 48) << "the thumbnail the file carries, cut to 6:7 unscaled";
    EXPECT_EQ(picture->size().width, 41);
}

// Four records give 25 per record; the undecodable file at index 1 does not tick, so ticks stop at
// 75%, and the completion sets 100% and passes on all four records.
TEST_F(Processing, AHeicFileWithoutADecoderIsNotCountedAndTheRunStillShowsTheThumbnails) {
    std::vector<std::string> paths = heicPhotos(3);
    paths.insert(paths.begin() + 1, brokenHeic("undecodable.HEIC"));
    screen->filesDropped(urlsOf(paths));
    EXPECT_EQ(runToEnd(), (std::vector<std::string>{"25%", "50%", "75%"}));
    EXPECT_EQ(text(screen->headerLabel()), "100%") << "the completion shows the whole";
    std::shared_ptr<ZKVThumbsViewController> thumbs = thumbsScreen();
    ASSERT_NE(thumbs, nullptr);
    EXPECT_EQ(thumbs->imagesData()->size(), 4U);
}

// A GIF and a missing file are both broken: the run ends in the broken state with Go Back, and the
// router keeps this screen.
TEST_F(Processing, OnlyUnusableFilesEndInBroken) {
    const std::string gif = writeFile("a.heic", zkv::test::Bytes{'G', 'I', 'F', '8', '7', 'a'});
    screen->filesDropped(urlsOf({gif, (folder() / "missing.heic").string()}));
    EXPECT_EQ(runToEnd().size(), 2U);
    EXPECT_EQ(text(screen->headerLabel()), "Oops...");
    EXPECT_EQ(text(screen->descriptionLabel()), "Your files are not HEIC.");
    EXPECT_EQ(screen->boxButton()->title(), "Go Back");
    expectRunCleared();
    EXPECT_EQ(ZKVRouter::shared()->currentViewController(), screen);
}

// The count of unusable files among good ones, with the word for one and for more.
TEST_F(Processing, SomeUnusableFilesAmongGoodOnesAreCountedInTheDescription) {
    struct Case {
        std::size_t unusable;
        const char* description;
    };
    // The same screen takes the second case's drop after the first run ends; each case has two
    // good photos plus c.unusable GIF files, named anim0, anim1 to stay distinct.
    for (const Case& c : {Case{1, "1 file is not HEIC."}, Case{2, "2 files are not HEIC."}}) {
        SCOPED_TRACE(c.description);
        std::vector<std::string> paths = heicPhotos(2);
        for (std::size_t i = 0; i < c.unusable; ++i) {
            paths.push_back(writeFile("anim" + std::to_string(i) + ".heic",
                                      zkv::test::Bytes{'G', 'I', 'F', '8', '9', 'a'}));
        }
        screen->filesDropped(urlsOf(paths));
        EXPECT_EQ(runToEnd().size(), paths.size());
        EXPECT_EQ(text(screen->headerLabel()), "Oops...");
        EXPECT_EQ(text(screen->descriptionLabel()), c.description);
        EXPECT_EQ(screen->boxButton()->title(), "Continue");
    }
}

// A sparse file of 100 GB takes no room on disk; only its first bytes are read to recognise it, so it
// is reported as not HEIC at once instead of filling the memory (or ending the application).
TEST_F(Processing, AFileTooBigForMemoryIsRecognisedFromItsFirstBytes) {
    const std::string huge = writeFile("huge.heic", zkv::test::Bytes{});
    // 100 << 30 is 107,374,182,400 bytes; resize_file extends the empty file without writing data.
    std::filesystem::resize_file(huge, std::uintmax_t{100} << 30);
    std::vector<std::string> paths = heicPhotos(2);
    paths.insert(paths.begin() + 1, huge);
    screen->filesDropped(urlsOf(paths));
    EXPECT_EQ(runToEnd().size(), 3U);
    const std::shared_ptr<ZKVData>& record = screen->imagesDataI()[1];
    EXPECT_TRUE(record->isBroken());
    EXPECT_EQ(record->originalFormat(), "Unknown") << "its first bytes were read and matched no row";
    EXPECT_EQ(text(screen->descriptionLabel()), "1 file is not HEIC.");
}

TEST_F(Processing, AnEmptyListStartsNoTaskAndEndsInBrokenAtOnce) {
    screen->filesDropped({});
    // No records means no task, but the completion is still posted to the main queue, so the
    // screen reports running until runToEnd drains it.
    EXPECT_TRUE(screen->isRunning()) << "the completion runs from the main queue";
    EXPECT_TRUE(runToEnd().empty());
    EXPECT_EQ(text(screen->headerLabel()), "Oops...");
    EXPECT_EQ(screen->boxButton()->title(), "Go Back");
    expectRunCleared();
}

TEST_F(Processing, CancelSkipsTheRecordsNotYetStartedAndEndsInDrop) {
    screen->filesDropped(urlsOf(heicPhotos(60)));
    testing::internal::CaptureStdout();
    // The first cancel is a real click on the state button, whose action during a run is
    // cancelTask; cancelTask is then called directly, and each call prints one cancelTask line.
    screen->boxButton()->performClick(nullptr);
    EXPECT_TRUE(screen->isCancelled()) << "raised at once, not later from another queue";
    screen->cancelTask();
    const std::size_t ticks = runToEnd().size();
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_LT(ticks, 60U);
    const auto skipped = std::count_if(screen->imagesDataI().begin(), screen->imagesDataI().end(),
                                       [](const std::shared_ptr<ZKVData>& record) {
                                           // A skipped record has neither a thumbnail nor
                                           // formatIssue, so it was never looked at.
                                           return record->thumb() == nullptr && !record->formatIssue();
                                       });
    EXPECT_GT(skipped, 0);
    EXPECT_EQ(text(screen->headerLabel()), "DROP PHOTOS HERE");
    EXPECT_EQ(screen->boxButton()->action(), "openFileSelection");
    expectRunCleared();
    std::size_t lines = 0;
    for (std::size_t at = printed.find("cancelTask\n"); at != std::string::npos;
         at = printed.find("cancelTask\n", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 2U) << "one line a press";

    // A second drop on the same screen after the cancel starts a fresh run of two photos, 50% per
    // tick.
    screen->filesDropped(urlsOf(heicPhotos(2)));
    EXPECT_EQ(runToEnd(), (std::vector<std::string>{"50%", "100%"})) << "the next run is not cancelled";
}

TEST_F(Processing, ADropDuringARunIsIgnored) {
    screen->filesDropped(urlsOf(heicPhotos(3)));
    const ZKVDataList records = screen->imagesDataI();
    const dispatch_group_t group = screen->bgDecodeTask();
    // This drop arrives mid-run: the record list and the decoding group stay the same objects, and
    // only the first three photos tick and reach the thumbnails screen.
    screen->filesDropped(urlsOf({heicPhoto("other.HEIC")}));
    EXPECT_EQ(screen->imagesDataI(), records);
    EXPECT_EQ(screen->bgDecodeTask(), group);
    EXPECT_EQ(runToEnd().size(), 3U);
    std::shared_ptr<ZKVThumbsViewController> thumbs = thumbsScreen();
    ASSERT_NE(thumbs, nullptr);
    EXPECT_EQ(*thumbs->imagesData(), records);
}

} // namespace
