// Opening inputs: regular files only, and nothing that waits for a FIFO's writer.
#include "platform/foundation/InputFile.h"
#include "platform/foundation/NSData.h"
#include "tests/TemporaryFolder.h"
#include "tests/fixtures/FifoInput.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using zkv::fixtures::makeFifo;
using zkv::fixtures::returnsPromptly;

namespace {

// Each test gets its own folder_, and paths inside it are built with the / operator.
class InputFile : public testing::Test {
protected:
    const zkv::test::TemporaryFolder folder_{"input"};
};

TEST_F(InputFile, ARegularFileOpensBlockingWithItsStatus) {
    std::ofstream(folder_ / "photo.heic", std::ios::binary) << "0123456789";
    struct stat status {};
    // The expected size of 10 matches the ten bytes just written, so the status must describe this
    // very file.
    const int fd = zkv::openInputFile((folder_ / "photo.heic").string(), &status);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(status.st_size, 10);
    // The descriptor is expected to come back blocking, read-only and marked close-on-exec.
    const int flags = ::fcntl(fd, F_GETFL);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
}

TEST_F(InputFile, WhatIsNoRegularFileIsRefusedWithItsReason) {
    const std::string fifo = makeFifo(folder_ / "pipe.heic");
    // A FIFO, a directory and /dev/null all exist but are not regular files, so each expects
    // EINVAL; a missing file and the empty path expect ENOENT.
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {fifo, EINVAL},        {folder_.path().string(), EINVAL},
        {"/dev/null", EINVAL}, {(folder_ / "missing.heic").string(), ENOENT},
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int fd = 0;
        int error = 0;
        EXPECT_TRUE(returnsPromptly(fifo, [&] {
            // errno is cleared first and read straight after the call, so a value left by earlier
            // code cannot pass for the expected error.
            errno = 0;
            fd = zkv::openInputFile(c.path);
            error = errno;
        }));
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(InputFile, NSDataOfAFifoIsNilAtOnce) {
    const std::string fifo = makeFifo(folder_ / "pipe.jpg");
    // data starts as a one-byte object, so a nullptr afterwards proves the call itself returned
    // nil.
    std::shared_ptr<NSData> data = NSData::dataWithBytes({'x'});
    EXPECT_TRUE(returnsPromptly(fifo, [&] { data = NSData::initWithContentsOfFile(fifo); }));
    EXPECT_EQ(data, nullptr);
}

} // namespace
