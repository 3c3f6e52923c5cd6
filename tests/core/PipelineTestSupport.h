// Runs of the conversion screen's processing and conversion in tests: fixture files of every kind the
// pipelines tell apart, the first screen of the main interface, and a pump that records the header at
// every progress tick until the run has ended.
//
//     class MyTest : public zkv::test::PipelineTest {};
//     TEST_F(MyTest, Ticks) {
//         screen->filesDropped(urlsOf({heicPhoto("a.HEIC"), heicPhoto("b.HEIC")}));
//         EXPECT_EQ(runToEnd(), (std::vector<std::string>{"50%", "100%"}));
//     }
#pragma once

#include "Core/Conversion/ImageWriter.h"
#include "platform/appkit/NSColor.h"
#include "platform/cg/ImagePixels.h"
#include "platform/quartzcore/AnimatableValue.h"
#include "tests/core/ScreenTestSupport.h"
#include "tests/fixtures/FixtureFolder.h"
#include "tests/fixtures/HeicFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace zkv::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool startsWith(const Bytes& bytes, const Bytes& signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline const Bytes jpegSignature{0xFF, 0xD8, 0xFF};
inline const Bytes pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A width × height picture of one colour.
inline std::shared_ptr<NSImage> flatPicture(zkv::fixtures::Rgb colour, std::size_t width,
                                            std::size_t height) {
    CGImageRef image =
        zkv::cg::createImage(zkv::fixtures::flatPixels(colour, static_cast<std::uint32_t>(width),
                                                       static_cast<std::uint32_t>(height)),
                             width, height, kCGImageAlphaNone);
    auto picture = NSImage::initWithCGImageSize(image, NSSize{CGFloat(width), CGFloat(height)});
    CGImageRelease(image);
    return picture;
}

// The colour of the image's centre pixel.
inline zkv::fixtures::Rgb centreColour(const NSImage& image) {
    CGImageRef cg = image.cgImage();
    const std::size_t width = CGImageGetWidth(cg);
    const std::size_t height = CGImageGetHeight(cg);
    const Bytes rgba = zkv::cg::copyRGBA(cg, zkv::cg::AlphaForm::Straight);
    const std::size_t at = ((height / 2) * width + width / 2) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

// A screen test whose screen is the first one of the main interface, with the router behind it, and
// whose fixture files lie in the test's own folder.
class PipelineTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen = loadMainInterface();
        ASSERT_NE(screen, nullptr);
    }

    static std::filesystem::path folder() { return zkv::fixtures::FixtureFolder::current().path(); }

    // A HEIC photo of 2 × 2 tiles of 64 pixels in `colour`, with a thumbnail, at `name` in the test's
    // folder (which may name a subfolder); its path. The bytes are made once per colour.
    static std::string heicPhoto(const std::string& name, zkv::fixtures::Rgb colour = {200, 60, 40}) {
        zkv::fixtures::HeicSpec spec;
        spec.tilePixels = [colour](std::size_t, std::uint32_t width, std::uint32_t height) {
            return zkv::fixtures::flatPixels(colour, width, height);
        };
        spec.thumbnail = zkv::fixtures::Size{48, 48};
        return writeFile(name, zkv::fixtures::writeHeic(spec));
    }
    // A JPEG or PNG file of a width × height picture.
    static std::string imageFile(const std::string& name, NSBitmapImageFileType type, std::size_t width,
                                 std::size_t height, zkv::fixtures::Rgb colour = {40, 90, 210}) {
        return writeFile(name, *zkv::encodedImage(*flatPicture(colour, width, height), type));
    }
    static std::string writeFile(const std::string& name, const NSData& data) {
        return writeFile(name, Bytes(data.bytes(), data.bytes() + data.length()));
    }
    static std::string writeFile(const std::string& name, const Bytes& bytes) {
        std::filesystem::create_directories((folder() / name).parent_path());
        return zkv::fixtures::FixtureFolder::current().write(name, bytes);
    }
    // A file that starts as a HEIC file does ("ftyp" at 4, brand "heic") and holds nothing more.
    static std::string brokenHeic(const std::string& name) {
        return writeFile(name, Bytes{0, 0, 0, 16, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0});
    }

    static std::vector<std::shared_ptr<NSURL>> urlsOf(const std::vector<std::string>& paths) {
        std::vector<std::shared_ptr<NSURL>> urls;
        for (const std::string& path : paths) {
            urls.push_back(NSURL::fileURLWithPath(path));
        }
        return urls;
    }

    // Pumps the main queue until the screen's run has ended; the header as each tick left it.
    std::vector<std::string> runToEnd() {
        std::vector<std::string> ticks;
        std::int64_t seen = screen->progressHit();
        const bool ended = zkv::dispatch::runMainQueueUntil(
            [&] {
                if (screen->progressHit() > seen) {
                    seen = screen->progressHit();
                    ticks.push_back(text(screen->headerLabel()));
                }
                return !screen->isRunning();
            },
            std::chrono::seconds(300));
        EXPECT_TRUE(ended) << "the run did not end";
        return ticks;
    }

    std::shared_ptr<ZKVCircleViewController> screen;
};

} // namespace zkv::test
