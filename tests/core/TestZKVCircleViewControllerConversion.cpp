// The conversion run through the real conversion screen: output names, types and sizes, replaced files,
// folders that cannot be written, photos that cannot be decoded, photos of one name from two folders,
// cancel, the next run after "Ok", and the phone photo against its reference crops.
#include "Core/Conversion/HalfSizeRedraw.h"
#include "Core/View/ZKVThumbsViewController.h"
#include "decoding/convertToNSImage.h"
#include "platform/foundation/MemoryBudget.h"
#include "tests/core/PipelineTestSupport.h"
#include "tests/fixtures/ReferencePictures.h"
#include "tests/fixtures/SmallFileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using zkv::fixtures::Rgb;
using zkv::test::namesIn;
using zkv::test::text;

// Root of the test data; the phone photo and its reference crops are read from its "real"
// subfolder, and the phone test skips itself when that photo is absent.
const std::string testdata = ZKV_TESTDATA_DIR;

// Fixture over the pipeline test support: its helpers build records, run a conversion to its end
// and check the state the screen ends in, using the base's `screen`, `folder()` and `runToEnd()`.
class Conversion : public zkv::test::PipelineTest {
protected:
    // A record as the thumbnails screen hands it over: taken in, processed, its format chosen.
    static std::shared_ptr<ZKVData> recordOf(const std::string& path, const std::string& format,
                                             bool formatIssue = false) {
        auto record = std::make_shared<ZKVData>();
        // The file name is only the URL's last path component, so records made from
        // "a/IMG_0001.HEIC" and "b/IMG_0001.HEIC" carry the same name; outputs are named after it,
        // which is why photos of one name from two folders must be told apart on writing.
        record->setFileName(NSURL::fileURLWithPath(path)->lastPathComponent());
        record->setFilePath(NSURL::fileURLWithPath(path));
        record->setFormat(format);
        // The tests set the flag for JPEG or PNG content under a HEIC name and for a missing file,
        // and leave it false for real HEIC photos.
        record->setFormatIssue(formatIssue);
        return record;
    }

    // Converts the records into the folder `into` as the run after the folder dialog does; the ticks.
    std::vector<std::string> convert(const ZKVDataList& records, const fs::path& into) {
        // The records are handed over before the run starts, and the folder URL is built as a
        // directory; the returned ticks are whatever runToEnd collects, e.g. "20%" to "100%" for
        // five photos.
        screen->setImagesData(records);
        screen->startConverting(NSURL::fileURLWithPathIsDirectory(into.string(), true));
        return runToEnd();
    }

    static fs::path outputFolder() {
        // create_directories does nothing when "out" is already there, so a test may call this
        // more than once and get the same folder.
        fs::create_directories(folder() / "out");
        return folder() / "out";
    }

    // The state the run ended in: its header, description and button, and the state circle green
    // (every photo written) or in the orange of the broken states.
    void expectEnd(const std::string& header, const std::string& description, const std::string& button,
                   bool green) {
        EXPECT_EQ(text(screen->headerLabel()), header);
        EXPECT_EQ(text(screen->descriptionLabel()), description);
        EXPECT_EQ(screen->boxButton()->title(), button);
        // Stroke colours as 0..1 components: green when every photo was written, orange otherwise;
        // the expected one goes through NSColor and CGColor into RGBA, the same way the layer's
        // colour is read back.
        const CGFloat finishGreen[] = {65 / 255.0, 196 / 255.0, 96 / 255.0};
        const CGFloat brokenOrange[] = {245 / 255.0, 166 / 255.0, 35 / 255.0};
        const CGFloat* rgb = green ? finishGreen : brokenOrange;
        const std::shared_ptr<CAShapeLayer>& circle = screen->animatedCircle()->CACircleLayer();
        EXPECT_EQ(zkv::RGBA::fromCGColor(circle->strokeColor()),
                  zkv::RGBA::fromCGColor(
                      NSColor::colorWithRedGreenBlueAlpha(rgb[0], rgb[1], rgb[2], 1)->CGColor()));
        // Every end state also expects a stroke 5 wide, the cancel flag cleared and the progress
        // hit back at zero, so a run that leaves either set fails each end check.
        EXPECT_DOUBLE_EQ(circle->lineWidth(), 5.0);
        EXPECT_FALSE(screen->isCancelled());
        EXPECT_EQ(screen->progressHit(), 0);
    }
    void expectFinish(const std::string& description, bool green) {
        // "DONE!" with "Ok" covers both the green case and the orange one where only some photos
        // failed, as in the 2 of 4 test.
        expectEnd("DONE!", description, "Ok", green);
    }
    // Every photo failed: the broken state's header and button over the count.
    void expectNoneWritten(const std::string& description) {
        expectEnd("Oops...", description, "Go Back", false);
    }
    // The state button, pressed, leads back to the drop state with no records.
    void expectButtonGoesBackToDrop() {
        // The click has no sender; the drop state must come back with the record list emptied.
        screen->boxButton()->performClick(nullptr);
        EXPECT_EQ(text(screen->headerLabel()), "DROP PHOTOS HERE");
        EXPECT_EQ(screen->boxButton()->title(), "or Select Files...");
        EXPECT_TRUE(screen->imagesDataI().empty());
    }
};

bool near(Rgb a, Rgb b, int tolerance) {
    // Inclusive per-channel difference: (200,60,40) against (204,57,46) passes at tolerance 6,
    // while any channel 7 off fails.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// One expected output: the source name, the format string given to the record, the output file
// name, whether the bytes must start with the PNG signature (JPEG otherwise), and the size in
// points read back.
struct OutputCase {
    const char* source;
    const char* format;
    const char* output;
    bool png;
    double width;
    double height;
};

TEST_F(Conversion, WritesEachRecordUnderItsWholeFileNameInItsFormat) {
    const Rgb heicColour{200, 60, 40};
    const Rgb sourceColour{40, 90, 210};
    // The third case spells its format "PNG": the name keeps that spelling, yet its bytes are
    // expected to carry the JPEG signature.
    const OutputCase cases[] = {
        // HEIC photos at their full pixel size: half the size in points, drawn at backing scale 2.
        {"IMG_0001.HEIC", "png", "IMG_0001.HEIC.png", true, 128, 128},
        {"IMG_0002.HEIC", "jpeg", "IMG_0002.HEIC.jpeg", false, 128, 128},
        {"IMG_0003.HEIC", "PNG", "IMG_0003.HEIC.PNG", false, 128, 128},
        // JPEG and PNG content, loaded and written again at its own size.
        {"photo.heic", "jpeg", "photo.heic.jpeg", false, 40, 30},
        {"drawing.heic", "png", "drawing.heic.png", true, 40, 30},
    };
    ZKVDataList records;
    for (const OutputCase& c : cases) {
        const std::string name = c.source;
        // Names ending ".HEIC" get a real HEIC fixture; the lowercase ".heic" names are a JPEG and
        // a PNG file under a HEIC name, so their records get the format issue flag.
        if (name.ends_with(".HEIC")) {
            records.push_back(recordOf(heicPhoto(name, heicColour), c.format));
        } else {
            const auto type = name == "photo.heic" ? NSBitmapImageFileTypeJPEG : NSBitmapImageFileTypePNG;
            records.push_back(recordOf(imageFile(name, type, 40, 30, sourceColour), c.format, true));
        }
    }
    const fs::path out = outputFolder();
    // One tick per record, in steps of 100 / 5 = 20.
    EXPECT_EQ(convert(records, out), (std::vector<std::string>{"20%", "40%", "60%", "80%", "100%"}));

    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.output);
        const zkv::test::Bytes bytes = zkv::test::readFile(out / c.output);
        EXPECT_TRUE(zkv::test::startsWith(bytes, c.png ? zkv::test::pngSignature : zkv::test::jpegSignature));
        std::shared_ptr<NSImage> written = NSImage::initWithContentsOfFile((out / c.output).string());
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->size().width, c.width);
        EXPECT_EQ(written->size().height, c.height);
        const bool heic = std::string(c.source).ends_with(".HEIC");
        // A tolerance of 6 per channel leaves room for JPEG loss at the centre pixel.
        EXPECT_TRUE(near(zkv::test::centreColour(*written), heic ? heicColour : sourceColour, 6));
    }
    // Exactly one file per case, so no extra file is left in the folder beside the outputs.
    EXPECT_EQ(namesIn(out).size(), std::size(cases));
    expectFinish("Successfully converted.", true);
}

TEST_F(Conversion, ReplacesOutputFilesThatAreThere) {
    const fs::path out = outputFolder();
    // A three-byte file already holds the output's name; afterwards it must start with the JPEG
    // signature and be the folder's only entry, so the output took its place instead of a numbered
    // name.
    const std::string old = writeFile("out/IMG_0001.HEIC.jpeg", zkv::test::Bytes{'o', 'l', 'd'});
    convert({recordOf(heicPhoto("IMG_0001.HEIC"), "jpeg")}, out);
    EXPECT_TRUE(zkv::test::startsWith(zkv::test::readFile(old), zkv::test::jpegSignature));
    EXPECT_EQ(namesIn(out), std::vector<std::string>{"IMG_0001.HEIC.jpeg"});
    expectFinish("Successfully converted.", true);
}

TEST_F(Conversion, AFolderThatCannotBeWrittenEndsInOopsWithTheFailureCount) {
    // "gone" is never created, so the first case writes into a missing folder; the read-only
    // folder is added only when the effective uid is not 0.
    std::vector<fs::path> folders{folder() / "gone"};
    if (geteuid() != 0) { // the superuser writes into any folder
        fs::create_directories(folder() / "read-only");
        // Owner read and execute without write: the folder can be entered and listed but not
        // written into.
        fs::permissions(folder() / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        folders.push_back(folder() / "read-only");
    }
    const ZKVDataList records{recordOf(heicPhoto("a/IMG_0001.HEIC"), "jpeg"),
                              recordOf(heicPhoto("a/IMG_0002.HEIC"), "png")};
    for (const fs::path& into : folders) {
        SCOPED_TRACE(into.filename().string());
        testing::internal::CaptureStderr();
        // Failed writes still tick: two records give 50% and 100% with nothing written.
        EXPECT_EQ(convert(records, into), (std::vector<std::string>{"50%", "100%"})) << "every record ticks";
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_NE(reported.find(records[0]->filePath()->path() + ": not converted: "), std::string::npos);
        EXPECT_NE(reported.find(records[1]->filePath()->path() + ": not converted: "), std::string::npos);
        // The missing folder must stay missing, or be empty if the run created it.
        EXPECT_TRUE(!fs::exists(into) || fs::is_empty(into));
        expectNoneWritten("2 of 2 photos could not be converted.");
        expectButtonGoesBackToDrop();
    }
}

TEST_F(Conversion, APhotoThatCannotBeDecodedIsSkippedAndReported) {
    const std::string bad = brokenHeic("IMG_0002.HEIC");
    const ZKVDataList records{recordOf(heicPhoto("IMG_0001.HEIC"), "jpeg"), recordOf(bad, "jpeg"),
                              recordOf(heicPhoto("IMG_0003.HEIC"), "jpeg"),
                              recordOf((folder() / "gone.jpg").string(), "jpeg", true)};
    const fs::path out = outputFolder();
    testing::internal::CaptureStderr();
    // The two failures add no tick here, while the two written photos tick against the total of
    // four: 1/4 = 25%, 2/4 = 50%.
    EXPECT_EQ(convert(records, out), (std::vector<std::string>{"25%", "50%"})) << "no tick for the two";
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(namesIn(out), (std::vector<std::string>{"IMG_0001.HEIC.jpeg", "IMG_0003.HEIC.jpeg"}));
    // The broken fixture's line carries the decoder's own reason, ended by a newline.
    EXPECT_NE(reported.find(bad + ": not converted: meta: none at file level\n"), std::string::npos)
        << reported;
    EXPECT_NE(reported.find("gone.jpg: not converted: the file could not be loaded\n"), std::string::npos);
    // Two of four written ends in "DONE!" and "Ok", with the circle orange.
    expectFinish("2 of 4 photos could not be converted.", false);
}

// One end state: how many photos, how many of them broken, and the header, description and button
// expected.
struct FailureCase {
    std::size_t photos;
    std::size_t failing;
    const char* header;
    const char* description;
    const char* button;
};

TEST_F(Conversion, TheEndCountsThePhotosNotWrittenOutOfTheTotal) {
    const FailureCase cases[] = {
        {3, 0, "DONE!", "Successfully converted.", "Ok"},
        {3, 1, "DONE!", "1 of 3 photos could not be converted.", "Ok"},
        {3, 2, "DONE!", "2 of 3 photos could not be converted.", "Ok"},
        {2, 2, "Oops...", "2 of 2 photos could not be converted.", "Go Back"},
        {1, 1, "Oops...", "1 of 1 photo could not be converted.", "Go Back"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.description);
        // Each case gets its own subfolder, e.g. "1-of-3/", so files from earlier cases neither
        // collide with nor count in later ones.
        const std::string run = std::to_string(c.failing) + "-of-" + std::to_string(c.photos) + "/";
        ZKVDataList records;
        for (std::size_t i = 0; i < c.photos; ++i) {
            const std::string name = run + "IMG_" + std::to_string(i) + ".HEIC";
            // The first `failing` records are broken and the rest good: {3, 1} gives IMG_0 broken
            // and IMG_1, IMG_2 written.
            records.push_back(recordOf(i < c.failing ? brokenHeic(name) : heicPhoto(name), "jpeg"));
        }
        fs::create_directories(folder() / run / "out");
        testing::internal::CaptureStderr();
        convert(records, folder() / run / "out");
        // The captured stderr is dropped; only the file count and the end state are checked.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(namesIn(folder() / run / "out").size(), c.photos - c.failing);
        // From the table: any photo written gives "DONE!" and "Ok", none gives "Oops..." and "Go
        // Back"; green only when nothing failed; "photo" is singular for a total of one.
        expectEnd(c.header, c.description, c.button, c.failing == 0);
        expectButtonGoesBackToDrop();
    }
}

TEST_F(Conversion, PhotosOfOneNameFromTwoFoldersKeepAFileEach) {
    const Rgb colours[] = {{200, 60, 40}, {40, 200, 60}, {60, 40, 200}};
    const ZKVDataList records{recordOf(heicPhoto("a/IMG_0001.HEIC", colours[0]), "jpeg"),
                              recordOf(heicPhoto("b/IMG_0001.HEIC", colours[1]), "jpeg"),
                              recordOf(heicPhoto("c/IMG_0001.HEIC", colours[2]), "jpeg")};
    const fs::path out = outputFolder();
    convert(records, out);
    // The second and third photo of a name get " 2" and " 3" before the format extension, in
    // record order, which the colour check per index confirms.
    const char* names[] = {"IMG_0001.HEIC.jpeg", "IMG_0001.HEIC 2.jpeg", "IMG_0001.HEIC 3.jpeg"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        std::shared_ptr<NSImage> written = NSImage::initWithContentsOfFile((out / names[i]).string());
        ASSERT_NE(written, nullptr);
        EXPECT_TRUE(near(zkv::test::centreColour(*written), colours[i], 6));
    }
    EXPECT_EQ(namesIn(out).size(), 3U);
    expectFinish("Successfully converted.", true);
}

TEST_F(Conversion, CancelWritesNoMoreFilesAndEndsInDrop) {
    ZKVDataList records;
    // Thirty records, so the run is still going when the cancel comes.
    for (int i = 0; i < 30; ++i) {
        records.push_back(recordOf(heicPhoto("IMG_" + std::to_string(1000 + i) + ".HEIC"), "png"));
    }
    const fs::path out = outputFolder();
    screen->setImagesData(records);
    screen->startConverting(NSURL::fileURLWithPathIsDirectory(out.string(), true));
    // The cancel comes right after the start, before any tick is pumped; the ticks that still come
    // must be fewer than 30 and match the files written one for one.
    screen->cancelTask();
    const std::size_t ticks = runToEnd().size();
    EXPECT_LT(ticks, 30U);
    EXPECT_EQ(namesIn(out).size(), ticks);
    // A cancelled run goes back to the drop state rather than to "DONE!" or "Oops...".
    EXPECT_EQ(text(screen->headerLabel()), "DROP PHOTOS HERE");
    EXPECT_FALSE(screen->isCancelled());
    EXPECT_EQ(screen->progressHit(), 0);
}

// Photos wait for their working memory before they are decoded; a cancel ends the wait, and the run.
TEST_F(Conversion, PhotosWaitingForMemoryAreSkippedOnCancel) {
    // Holding the whole process-wide budget makes each photo's acquire wait, so no decode can
    // start.
    std::optional<zkv::MemoryBudget::Hold> everything = zkv::MemoryBudget::processWide().acquire(UINT64_MAX);
    ASSERT_TRUE(everything);
    const ZKVDataList records{recordOf(heicPhoto("IMG_0001.HEIC"), "jpeg"),
                              recordOf(heicPhoto("IMG_0002.HEIC"), "jpeg")};
    const fs::path out = outputFolder();
    screen->setImagesData(records);
    screen->startConverting(NSURL::fileURLWithPathIsDirectory(out.string(), true));
    // The sleep gives the worker time to reach its wait; the run must still be running when the
    // cancel comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the first photo waits now
    EXPECT_TRUE(screen->isRunning());
    screen->cancelTask();
    // No tick at all, since no photo got past the wait.
    EXPECT_TRUE(runToEnd().empty());
    // The hold is released only after the run has ended, so no waiting photo can go on once memory
    // frees.
    everything.reset();
    EXPECT_TRUE(namesIn(out).empty());
    EXPECT_EQ(text(screen->headerLabel()), "DROP PHOTOS HERE");
    EXPECT_FALSE(screen->isCancelled());
}

TEST_F(Conversion, AfterOkTheNextDropIsProcessedFromTheStart) {
    convert({recordOf(heicPhoto("IMG_0001.HEIC"), "jpeg")}, outputFolder());
    expectFinish("Successfully converted.", true);
    // A press that comes only after the run has ended has nothing to cancel.
    screen->cancelTask();
    screen->boxButton()->performClick(nullptr);
    EXPECT_EQ(text(screen->headerLabel()), "DROP PHOTOS HERE");

    std::vector<std::string> photos;
    for (int i = 0; i < 4; ++i) {
        photos.push_back(heicPhoto("next/IMG_" + std::to_string(i) + ".HEIC"));
    }
    // Dropping the files starts processing; four photos tick 25% to 100%, and the router then
    // shows the thumbnails screen holding all four records.
    screen->filesDropped(urlsOf(photos));
    EXPECT_EQ(runToEnd(), (std::vector<std::string>{"25%", "50%", "75%", "100%"}));
    auto thumbs =
        std::dynamic_pointer_cast<ZKVThumbsViewController>(ZKVRouter::shared()->currentViewController());
    ASSERT_NE(thumbs, nullptr);
    EXPECT_EQ(thumbs->imagesData()->size(), 4U);
}

// The RGB bytes of a region of an image.
zkv::test::Bytes regionOf(const NSImage& image, std::size_t x0, std::size_t y0, std::size_t width,
                          std::size_t height) {
    CGImageRef cg = image.cgImage();
    const zkv::test::Bytes rgba = zkv::cg::copyRGBA(cg, zkv::cg::AlphaForm::Straight);
    // Rows are one image width times 4 bytes; for x 3520, y 2560 in a 4032-wide image the first
    // pixel is at 2560 × 16128 + 3520 × 4 = 41301760.
    const std::size_t stride = CGImageGetWidth(cg) * 4;
    zkv::test::Bytes rgb;
    for (std::size_t y = y0; y < y0 + height; ++y) {
        for (std::size_t x = x0; x < x0 + width; ++x) {
            const std::uint8_t* p = &rgba[y * stride + x * 4];
            // Alpha is dropped so the bytes line up with the RGB reference read from PNG.
            rgb.insert(rgb.end(), {p[0], p[1], p[2]});
        }
    }
    return rgb;
}

struct Crop {
    const char* reference;
    std::size_t x;
    std::size_t y;
    std::size_t width;
    std::size_t height;
};

// PSNR of each reference crop against the same region of the image.
std::vector<double> cropPsnrs(const NSImage& image) {
    // Top-left 512×512 and bottom-right 512×464: 3520 + 512 = 4032 and 2560 + 464 = 3024, the
    // photo's full size, so the second crop ends at the corner.
    const Crop crops[] = {
        {"phone-landscape.ref-0-0-512x512.png", 0, 0, 512, 512},
        {"phone-landscape.ref-3520-2560-512x464.png", 3520, 2560, 512, 464},
    };
    std::vector<double> result;
    for (const Crop& c : crops) {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        const zkv::test::Bytes expected =
            zkv::fixtures::readPngRgb(testdata + "/real/" + c.reference, width, height);
        // Only the reference's width is compared with the crop's.
        EXPECT_EQ(width, c.width);
        result.push_back(zkv::fixtures::psnr(regionOf(image, c.x, c.y, c.width, c.height), expected));
    }
    return result;
}

TEST_F(Conversion, ThePhonePhotoIsWrittenAtFullSizeAndMatchesTheReferenceCrops) {
    const std::string photo = testdata + "/real/phone-landscape.HEIC";
    if (!fs::exists(photo)) {
        GTEST_SKIP() << "no " << photo;
    }
    const fs::path out = outputFolder();
    // The same photo is written twice; the two outputs differ only in their format extension.
    convert({recordOf(photo, "png"), recordOf(photo, "jpeg")}, out);
    expectFinish("Successfully converted.", true);

    std::shared_ptr<NSImage> png =
        NSImage::initWithContentsOfFile((out / "phone-landscape.HEIC.png").string());
    std::shared_ptr<NSImage> jpeg =
        NSImage::initWithContentsOfFile((out / "phone-landscape.HEIC.jpeg").string());
    ASSERT_NE(png, nullptr);
    ASSERT_NE(jpeg, nullptr);
    // Full size, 4032×3024, unlike the small HEIC fixtures that come out at half their pixel size
    // in points.
    EXPECT_EQ(png->size().width, 4032);
    EXPECT_EQ(png->size().height, 3024);
    EXPECT_EQ(jpeg->size().width, 4032);
    EXPECT_EQ(jpeg->size().height, 3024);
    for (double decibels : cropPsnrs(*png)) {
        EXPECT_GE(decibels, 45.0) << "a lossless file keeps the decode";
    }

    // The benchmark's conversion of the same photo: the screen's JPEG is as close to the crops.
    auto benchPicture =
        zkv::redrawnAtHalfSize(*convertToNSImage::fromHEVCDecodedData(HEVCDecodedData::initWithPath(photo)));
    auto benchJpeg = NSImage::initWithData(zkv::encodedImage(*benchPicture, NSBitmapImageFileTypeJPEG));
    ASSERT_NE(benchJpeg, nullptr);
    const std::vector<double> screenPsnrs = cropPsnrs(*jpeg);
    const std::vector<double> benchPsnrs = cropPsnrs(*benchJpeg);
    for (std::size_t i = 0; i < screenPsnrs.size(); ++i) {
        EXPECT_GE(screenPsnrs[i], benchPsnrs[i] - 0.01) << "crop " << i;
    }
}

// The reason in each "not converted" line is one the user can act on: the file's own fault, or the
// system's reason for a failed write.
TEST_F(Conversion, TheReportSaysWhyAPhotoWasNotConverted) {
    zkv::fixtures::HeicSpec pastEnd;
    // The extent is lengthened by 1 << 20 = 1048576 bytes so it reaches past the file's end; the
    // whole captured stderr must be exactly the one line with that reason.
    pastEnd.damage.extentLengthDelta = 1 << 20;
    const std::string damaged = writeFile("IMG_0004.HEIC", zkv::fixtures::writeHeic(pastEnd));
    testing::internal::CaptureStderr();
    convert({recordOf(damaged, "jpeg")}, outputFolder());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              damaged + ": not converted: iloc: extent past the end of the file\n");
}

TEST_F(Conversion, AFolderWithoutWritePermissionSaysPermissionDenied) {
    const ZKVDataList records{recordOf(heicPhoto("IMG_0001.HEIC"), "jpeg")};
    const fs::path into = folder() / "read-only";
    fs::create_directories(into);
    // Read and execute for all three classes, write for none.
    fs::permissions(into, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The superuser writes into any folder: the run goes as an ordinary user for its time.
    const bool superuser = ::geteuid() == 0;
    // As root the effective uid becomes 65534 for the run; an ordinary user runs unchanged.
    ASSERT_TRUE(!superuser || ::seteuid(65534) == 0);
    testing::internal::CaptureStderr();
    convert(records, into);
    const std::string reported = testing::internal::GetCapturedStderr();
    // Back to uid 0 straight after the capture, before the checks, so the later tests run as root
    // again.
    ASSERT_TRUE(!superuser || ::seteuid(0) == 0);
    EXPECT_TRUE(reported.starts_with(records[0]->filePath()->path() + ": not converted: ")) << reported;
    // The reason ends with the system's text for the failed write.
    EXPECT_TRUE(reported.ends_with(": Permission denied\n")) << reported;
    EXPECT_TRUE(fs::is_empty(into));
}

TEST_F(Conversion, AFullDiskSaysNoSpaceLeftOnDevice) {
    const ZKVDataList records{recordOf(heicPhoto("IMG_0001.HEIC"), "png")};
    // A small 64k file system mounted under "full"; where it cannot be mounted the test is
    // skipped.
    const zkv::fixtures::SmallFileSystem disk(folder() / "full", "64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    disk.fill();
    testing::internal::CaptureStderr();
    convert(records, disk.folder());
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(reported.starts_with(records[0]->filePath()->path() + ": not converted: ")) << reported;
    EXPECT_TRUE(reported.ends_with(": No space left on device\n")) << reported;
    // After fill, "filler" must be the folder's only entry: no output, not even a partial one, is
    // left behind.
    EXPECT_EQ(namesIn(disk.folder()), std::vector<std::string>{"filler"});
}

} // namespace
