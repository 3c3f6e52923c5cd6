// The image writer: JPEG and PNG files read back, replacing a file whole, writes that fail and leave
// the old file, images with nothing to write; and the whole conversion of the phone photo by heic_bench.
#include "Core/Conversion/ImageWriter.h"
#include "platform/cg/ImagePixels.h"
#include "tests/TemporaryFolder.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A folder of this test's own, removed at its end.
class ImageWriter : public testing::Test {
protected:
    std::shared_ptr<NSURL> urlOf(const std::string& name) const {
        return NSURL::fileURLWithPath((folder_ / name).string());
    }
    std::vector<std::string> namesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    const zkv::test::TemporaryFolder folder_{"image-writer"};
};

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes bytesOf(const NSData& data) {
    return Bytes(data.bytes(), data.bytes() + data.length());
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

constexpr std::size_t pictureWidth = 64;
constexpr std::size_t pictureHeight = 32;

// Four flat quarters and a one-pixel frame of another colour: wrong sizes, shifts and swapped channels show.
std::uint8_t expectedChannel(std::size_t x, std::size_t y, std::size_t channel) {
    if (x == 0 || y == 0 || x == pictureWidth - 1 || y == pictureHeight - 1) {
        return channel == 1 ? 250 : 20;
    }
    const std::size_t quarter = (y < pictureHeight / 2 ? 0 : 2) + (x < pictureWidth / 2 ? 0 : 1);
    static const std::uint8_t colours[4][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 200, 30}};
    return colours[quarter][channel];
}

std::shared_ptr<NSImage> testPicture() {
    Bytes rgb;
    for (std::size_t y = 0; y < pictureHeight; ++y) {
        for (std::size_t x = 0; x < pictureWidth; ++x) {
            for (std::size_t c = 0; c < 3; ++c) {
                rgb.push_back(expectedChannel(x, y, c));
            }
        }
    }
    CGImageRef image = zkv::cg::createImage(std::move(rgb), pictureWidth, pictureHeight, kCGImageAlphaNone);
    auto picture = NSImage::initWithCGImageSize(image, NSSize{pictureWidth, pictureHeight});
    CGImageRelease(image);
    return picture;
}

// Largest difference of any channel, over the pixels at least margin away from every colour edge.
int largestDifference(CGImageRef image, std::size_t margin) {
    const Bytes rgba = zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Straight);
    int largest = 0;
    for (std::size_t y = 0; y < pictureHeight; ++y) {
        for (std::size_t x = 0; x < pictureWidth; ++x) {
            const bool nearEdge = x < margin + 1 || y < margin + 1 || x + margin + 1 >= pictureWidth ||
                                  y + margin + 1 >= pictureHeight ||
                                  (x + margin >= pictureWidth / 2 && x < pictureWidth / 2 + margin) ||
                                  (y + margin >= pictureHeight / 2 && y < pictureHeight / 2 + margin);
            if (margin > 0 && nearEdge) {
                continue;
            }
            for (std::size_t c = 0; c < 3; ++c) {
                largest = std::max(
                    largest, std::abs(rgba[(y * pictureWidth + x) * 4 + c] - int{expectedChannel(x, y, c)}));
            }
            largest = std::max(largest, 255 - rgba[(y * pictureWidth + x) * 4 + 3]);
        }
    }
    return largest;
}

using SaveFunction = bool (*)(const NSImage&, const NSURL&, NSDataWritingOptions);

struct FormatCase {
    const char* name;
    NSBitmapImageFileType type;
    SaveFunction save;
    Bytes signature;
    std::size_t margin; // PNG is exact everywhere; JPEG is judged away from the colour edges
    int tolerance;
};

const FormatCase formats[] = {
    {"JPEG", NSBitmapImageFileTypeJPEG, zkv::saveJPEG, {0xFF, 0xD8, 0xFF}, 8, 6},
    {"PNG", NSBitmapImageFileTypePNG, zkv::savePNG, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, 0, 0},
};

TEST_F(ImageWriter, WritesFilesThatReadBackAsThePicture) {
    const auto picture = testPicture();
    for (const FormatCase& c : formats) {
        SCOPED_TRACE(c.name);
        const auto url = urlOf(std::string("picture.") + c.name);
        ASSERT_TRUE(zkv::saveImage(*picture, *url, NSDataWritingAtomic, c.type));
        const Bytes file = readFile(url->path());
        ASSERT_GE(file.size(), c.signature.size());
        EXPECT_TRUE(std::equal(c.signature.begin(), c.signature.end(), file.begin()));
        const auto encoded = zkv::encodedImage(*picture, c.type);
        ASSERT_NE(encoded, nullptr);
        EXPECT_EQ(file, bytesOf(*encoded));

        const auto rep = NSBitmapImageRep::initWithData(NSData::dataWithBytes(file));
        ASSERT_NE(rep, nullptr);
        EXPECT_EQ(rep->pixelsWide(), pictureWidth);
        EXPECT_EQ(rep->pixelsHigh(), pictureHeight);
        EXPECT_LE(largestDifference(rep->cgImage(), c.margin), c.tolerance);

        // saveJPEG and savePNG are saveImage with their type.
        const auto viaShortcut = urlOf(std::string("shortcut.") + c.name);
        ASSERT_TRUE(c.save(*picture, *viaShortcut, NSDataWritingAtomic));
        EXPECT_EQ(readFile(viaShortcut->path()), file);
    }
}

TEST_F(ImageWriter, ReplacesAnExistingFileWhole) {
    const auto picture = testPicture();
    for (const FormatCase& c : formats) {
        SCOPED_TRACE(c.name);
        const auto url = urlOf("IMG_0001.HEIC.out");
        // Longer than the new file: a write in place would leave its tail.
        writeFile(url->path(), Bytes(1 << 20, 'x'));
        ASSERT_TRUE(zkv::saveImage(*picture, *url, NSDataWritingAtomic, c.type));
        const auto encoded = zkv::encodedImage(*picture, c.type);
        ASSERT_NE(encoded, nullptr);
        EXPECT_EQ(readFile(url->path()), bytesOf(*encoded));
        EXPECT_EQ(namesInFolder(), std::vector<std::string>{"IMG_0001.HEIC.out"});
    }
}

// Tests run as root, so permissions cannot make a write fail; these places cannot take a file whatever
// the user.
TEST_F(ImageWriter, AWriteThatFailsGivesFalseAndLeavesNoFile) {
    const auto picture = testPicture();
    writeFile(folder_ / "plain-file", Bytes{'a'});
    fs::create_directories(folder_ / "a-folder");
    const std::string cases[] = {
        (folder_ / "plain-file" / "photo.jpeg").string(), // the parent is a regular file
        (folder_ / "missing" / "photo.jpeg").string(),    // the parent does not exist
        (folder_ / "a-folder").string(),                  // the destination is a folder
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(zkv::saveImage(*picture, *NSURL::fileURLWithPathIsDirectory(path, false),
                                    NSDataWritingAtomic, NSBitmapImageFileTypeJPEG));
        // Nothing is reported.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_EQ(readFile(folder_ / "plain-file"), Bytes{'a'});
    EXPECT_TRUE(fs::is_directory(folder_ / "a-folder"));
    EXPECT_TRUE(fs::is_empty(folder_ / "a-folder"));
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
    std::vector<std::string> names = namesInFolder();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a-folder", "plain-file"}));
}

// A file-size limit makes the write itself fail half way: the old file must stay as it was, and no
// partial file may be left beside it.
TEST_F(ImageWriter, AWriteThatFailsHalfWayLeavesTheOldFile) {
    const auto picture = testPicture();
    const auto url = urlOf("photo.png");
    const Bytes old = {'o', 'l', 'd'};
    writeFile(url->path(), old);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = zkv::saveImage(*picture, *url, NSDataWritingAtomic, NSBitmapImageFileTypePNG);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(url->path()), old);
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"photo.png"});
}

TEST_F(ImageWriter, AnImageWithNothingToEncodeWritesNothingAndGivesFalse) {
    struct NothingCase {
        const char* name;
        std::shared_ptr<NSImage> image;
        NSBitmapImageFileType type;
    };
    const NothingCase cases[] = {
        {"no pixels", NSImage::initWithSize(NSSize{10, 10}), NSBitmapImageFileTypeJPEG},
        {"a type the encoder does not write", testPicture(), NSBitmapImageFileTypeGIF},
    };
    for (const NothingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.image, nullptr);
        EXPECT_EQ(zkv::encodedImage(*c.image, c.type), nullptr);
        EXPECT_FALSE(zkv::saveImage(*c.image, *urlOf("nothing.jpeg"), NSDataWritingAtomic, c.type));
        EXPECT_TRUE(namesInFolder().empty());
    }
}

// heic_bench converts exactly as the conversion pipeline does; run on the phone photo it must write the
// photo upright at its full pixel size.
TEST_F(ImageWriter, TheBenchmarkWritesThePhonePhotoAtFullSize) {
    const std::string photo = std::string(ZKV_TESTDATA_DIR) + "/real/phone-landscape.HEIC";
    const fs::path bench = fs::path(ZKV_BUILD_DIR) / "bench" / "heic_bench";
    if (!fs::exists(photo)) {
        GTEST_SKIP() << "no " << photo;
    }
    if (!fs::exists(bench)) {
        GTEST_SKIP() << "heic_bench is not built";
    }
    const std::string command =
        bench.string() + " --format jpeg --out '" + folder_.path().string() + "' '" + photo + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto written = NSData::initWithContentsOfFile((folder_ / "phone-landscape.HEIC.jpeg").string());
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->bytes()[0], 0xFF);
    EXPECT_EQ(written->bytes()[1], 0xD8);
    const auto rep = NSBitmapImageRep::initWithData(written);
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(rep->pixelsWide(), 4032u);
    EXPECT_EQ(rep->pixelsHigh(), 3024u);
}

} // namespace
