// A photo whose conversion throws (here: memory runs out while its picture is made) fails alone: it is
// reported and counted as not converted, and the other photos of the run are written. Memory is made
// to run out by this test program's own operator new, for big allocations off the main thread only.
#include "platform/dispatch/dispatch.h"
#include "tests/core/PipelineTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations of at least this many bytes fail while it is not 0, except on the main thread, which
// runs the test and the user interface.
std::atomic<std::size_t> failingSize{0};

} // namespace

void* operator new(std::size_t size) {
    const std::size_t failing = failingSize.load(std::memory_order_relaxed);
    if (failing != 0 && size >= failing && !zkv::dispatch::isMainThread()) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

namespace fs = std::filesystem;
using zkv::test::text;

class ConversionFaults : public zkv::test::PipelineTest {
protected:
    void TearDown() override {
        failingSize = 0;
        PipelineTest::TearDown();
    }

    // A HEIC photo of 8 × 8 tiles of 64 pixels: its whole picture needs a megabyte at once.
    static std::string bigPhoto(const std::string& name) {
        zkv::fixtures::HeicSpec spec;
        spec.rows = 8;
        spec.columns = 8;
        spec.thumbnail = zkv::fixtures::Size{48, 48};
        return writeFile(name, zkv::fixtures::writeHeic(spec));
    }

    static std::shared_ptr<ZKVData> recordOf(const std::string& path) {
        auto record = std::make_shared<ZKVData>();
        record->setFileName(NSURL::fileURLWithPath(path)->lastPathComponent());
        record->setFilePath(NSURL::fileURLWithPath(path));
        record->setFormat("jpeg");
        return record;
    }

    static std::vector<std::string> namesIn(const fs::path& directory) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ConversionFaults, APhotoThatRunsOutOfMemoryFailsAloneAndTheOthersAreWritten) {
    const std::string big = bigPhoto("IMG_0002.HEIC");
    const ZKVDataList records{recordOf(heicPhoto("IMG_0001.HEIC")), recordOf(big),
                              recordOf(heicPhoto("IMG_0003.HEIC"))};
    const fs::path out = folder() / "out";
    fs::create_directories(out);
    screen->setImagesData(records);

    testing::internal::CaptureStderr();
    // The small photos' pictures need 64 KB at most; the big one's a megabyte.
    failingSize = 256 << 10;
    screen->startConverting(NSURL::fileURLWithPathIsDirectory(out.string(), true));
    const std::vector<std::string> ticks = runToEnd();
    failingSize = 0;
    const std::string reported = testing::internal::GetCapturedStderr();

    EXPECT_EQ(ticks, (std::vector<std::string>{"33%", "66%", "100%"})) << "the failed photo is counted too";
    EXPECT_EQ(namesIn(out), (std::vector<std::string>{"IMG_0001.HEIC.jpeg", "IMG_0003.HEIC.jpeg"}));
    EXPECT_NE(reported.find(big + ": not converted: there was not enough memory\n"), std::string::npos)
        << reported;
    EXPECT_EQ(text(screen->headerLabel()), "DONE!");
    EXPECT_EQ(text(screen->descriptionLabel()), "1 of 3 photos could not be converted.");
}

} // namespace
