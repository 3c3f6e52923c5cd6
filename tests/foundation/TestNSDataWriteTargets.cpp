// Atomic writes where the destination is not the usual disk: another file system than the temporary
// folder's (the temporary file must lie beside the destination, or the rename cannot work) and a file
// system without room, whose reason the error carries.
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSTemporaryDirectory.h"
#include "tests/TemporaryFolder.h"
#include "tests/fixtures/SmallFileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string contentsOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

dev_t deviceOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

std::string uniqueName(const char* what) {
    return std::string("zkv-") + what + "-" + std::to_string(::getpid());
}

// A folder made for one test, and TMPDIR pointing at it, both undone at the end.
class OwnTemporaryFolder final {
public:
    OwnTemporaryFolder() {
        if (const char* previous = std::getenv("TMPDIR")) {
            previous_ = previous;
        }
        ::setenv("TMPDIR", folder_.path().c_str(), 1);
    }
    ~OwnTemporaryFolder() { previous_ ? ::setenv("TMPDIR", previous_->c_str(), 1) : ::unsetenv("TMPDIR"); }
    const fs::path& folder() const { return folder_.path(); }

private:
    const zkv::test::TemporaryFolder folder_{"tmpdir"};
    std::optional<std::string> previous_;
};

TEST(NSDataWriteTargets, AnAtomicWriteOntoAnotherFileSystemWritesBesideTheTarget) {
    // The temporary folder is the test's own, so that nothing left in it goes unseen.
    const OwnTemporaryFolder temporary;
    const fs::path other = fs::path("/dev/shm") / uniqueName("target");
    std::error_code ignored;
    fs::create_directories(other, ignored);
    if (!fs::is_directory(other) || deviceOf(other) == deviceOf(NSTemporaryDirectory())) {
        fs::remove_all(other, ignored);
        GTEST_SKIP() << "no second file system beside the temporary folder";
    }
    std::shared_ptr<NSError> error;
    const bool written =
        NSData::dataWithBytes({'p', 'h', 'o', 't', 'o'})
            ->writeToURLOptionsError(*NSURL::fileURLWithPath((other / "IMG_0001.HEIC.jpeg").string()),
                                     NSDataWritingAtomic, &error);
    EXPECT_TRUE(written) << (error ? error->localizedDescription() : "");
    EXPECT_EQ(contentsOf(other / "IMG_0001.HEIC.jpeg"), "photo");
    EXPECT_EQ(entriesOf(other), std::vector<std::string>{"IMG_0001.HEIC.jpeg"});
    EXPECT_TRUE(entriesOf(temporary.folder()).empty()) << "a temporary file was left in the temporary folder";
    fs::remove_all(other, ignored);
}

TEST(NSDataWriteTargets, AFullFileSystemGivesItsReasonAndKeepsTheOldFile) {
    const zkv::fixtures::SmallFileSystem disk(fs::temp_directory_path() / uniqueName("full"), "64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    const fs::path target = disk.folder() / "keep.jpeg";
    std::ofstream(target, std::ios::binary) << "old";
    disk.fill();
    const std::vector<std::uint8_t> bytes(32 * 1024, 7);
    for (const NSDataWritingOptions options : {NSDataWritingAtomic, NSDataWritingNone}) {
        std::shared_ptr<NSError> error;
        const fs::path into = options == NSDataWritingAtomic ? target : disk.folder() / "new.jpeg";
        EXPECT_FALSE(NSData::dataWithBytes(bytes)->writeToURLOptionsError(
            *NSURL::fileURLWithPath(into.string()), options, &error));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code(), ENOSPC);
        EXPECT_TRUE(error->localizedDescription().ends_with(": No space left on device"))
            << error->localizedDescription();
    }
    EXPECT_EQ(contentsOf(target), "old");
    std::vector<std::string> names = entriesOf(disk.folder());
    std::erase(names, "new.jpeg"); // a plain write leaves what it managed
    EXPECT_EQ(names, (std::vector<std::string>{"filler", "keep.jpeg"})) << "no temporary file left";
}

} // namespace
