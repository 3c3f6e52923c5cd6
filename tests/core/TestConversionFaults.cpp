// A photo whose conversion throws (here: memory runs out while its picture is made) fails alone: it is
// reported and counted as not converted, and the other photos of the run are written. Memory is made
// to run out once by this test program's own operator new: the first big allocation off the main
// thread fails, which is the copy of the first photo's long path as its picture is made.
#include "platform/dispatch/dispatch.h"
#include "tests/core/PipelineTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// While set, the next allocation of at least failingSize bytes fails, unless it is made on the main
// thread, which runs the test and the user interface.
constexpr std::size_t failingSize = 1024;
std::atomic<bool> failNext{false};

} // namespace

void* operator new(std::size_t size) {
    if (size >= failingSize && failNext.load() && !zkv::dispatch::isMainThread() &&
        failNext.exchange(false)) {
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
using zkv::test::namesIn;
using zkv::test::text;

class ConversionFaults : public zkv::test::PipelineTest {
protected:
    void TearDown() override {
        failNext = false;
        PipelineTest::TearDown();
    }

    static std::shared_ptr<ZKVData> recordOf(const std::string& path) {
        auto record = std::make_shared<ZKVData>();
        record->setFileName(NSURL::fileURLWithPath(path)->lastPathComponent());
        record->setFilePath(NSURL::fileURLWithPath(path));
        record->setFormat("jpeg");
        return record;
    }
};

TEST_F(ConversionFaults, APhotoThatRunsOutOfMemoryFailsAloneAndTheOthersAreWritten) {
    // Deep enough that its path alone is bigger than any allocation before it on the task's thread.
    std::string deep;
    for (int level = 0; level < 6; ++level) {
        deep += std::string(200, 'a' + level) + "/";
    }
    const std::string failing = heicPhoto(deep + "IMG_0001.HEIC");
    ASSERT_GT(failing.size(), failingSize);
    const ZKVDataList records{recordOf(failing), recordOf(heicPhoto("IMG_0002.HEIC")),
                              recordOf(heicPhoto("IMG_0003.HEIC"))};
    const fs::path out = folder() / "out";
    fs::create_directories(out);
    screen->setImagesData(records);

    testing::internal::CaptureStderr();
    failNext = true;
    screen->startConverting(NSURL::fileURLWithPathIsDirectory(out.string(), true));
    const std::vector<std::string> ticks = runToEnd();
    EXPECT_FALSE(failNext) << "the fault came";
    const std::string reported = testing::internal::GetCapturedStderr();

    EXPECT_EQ(ticks, (std::vector<std::string>{"33%", "66%", "100%"})) << "the failed photo is counted too";
    EXPECT_EQ(namesIn(out), (std::vector<std::string>{"IMG_0002.HEIC.jpeg", "IMG_0003.HEIC.jpeg"}));
    EXPECT_NE(reported.find(failing + ": not converted: there was not enough memory\n"), std::string::npos)
        << reported;
    EXPECT_EQ(text(screen->headerLabel()), "DONE!");
    EXPECT_EQ(text(screen->descriptionLabel()), "1 of 3 photos could not be converted.");
}

} // namespace
