/*
 * Checks NSData against real files in a per-test folder: reading a whole file or only its first
 * bytes, getting nil for what is not a readable regular file or cannot fit in memory, copying byte
 * ranges with bounds checks, bytes made lazily by a maker function, and writing to a URL. Atomic
 * writes are checked for replacing the whole file, keeping or setting permissions, and leaving
 * only the target in the folder, whether they succeed or fail. Failures are provoked with resource
 * limits and awkward paths, and each limit or umask is restored right after the call it concerns.
 */
#include "platform/foundation/NSData.h"
#include "tests/SanitizerBuild.h"
#include "tests/TemporaryFolder.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string contentsOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder per test, removed afterwards.
class NSDataTest : public testing::Test {
protected:
    // Sorted so the comparison does not depend on directory order; the write tests use it to prove
    // that no temporary file was left beside the target.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    const zkv::test::TemporaryFolder folder_{"nsdata"};
};

TEST_F(NSDataTest, ReadsAWholeFile) {
    // Each byte is i * 7 cut to a char, so a chunk read twice or out of place breaks the
    // comparison; for i = 40, 280 becomes 24.
    std::string content(200000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 7);
    }
    writeText(folder_ / "photo.heic", content);
    auto data = NSData::initWithContentsOfFile((folder_ / "photo.heic").string());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->bytes()), data->length()), content);

    // An empty file must give an empty object, not nil.
    writeText(folder_ / "empty", "");
    auto empty = NSData::initWithContentsOfFile((folder_ / "empty").string());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length(), 0u);
}

TEST_F(NSDataTest, WhatCannotBeReadGivesNil) {
    EXPECT_EQ(NSData::initWithContentsOfFile((folder_ / "missing.heic").string()), nullptr);
    // A directory and the empty path give nil, just as a missing file does.
    EXPECT_EQ(NSData::initWithContentsOfFile(folder_.path().string()), nullptr);
    EXPECT_EQ(NSData::initWithContentsOfFile(""), nullptr);
    // A FIFO with no writer must give nil; a read that waited for a writer would hang the test
    // here.
    ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(NSData::initWithContentsOfFile((folder_ / "pipe").string()), nullptr);
}

TEST_F(NSDataTest, FirstBytesOfAFileAreAtMostTheLengthAsked) {
    writeText(folder_ / "photo.heic", "0123456789ABCDEF");
    const std::string path = (folder_ / "photo.heic").string();
    struct Case {
        std::size_t maxLength;
        std::string expected;
    };
    // Asking for fewer bytes than the file has truncates, asking for more gives all sixteen, and
    // asking for zero still gives an object, only an empty one.
    for (const Case& c : {Case{12, "0123456789AB"}, Case{16, "0123456789ABCDEF"},
                          Case{1000, "0123456789ABCDEF"}, Case{0, ""}}) {
        SCOPED_TRACE(c.maxLength);
        auto data = NSData::initWithFirstBytesOfFile(path, c.maxLength);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->bytes()), data->length()), c.expected);
    }
    EXPECT_EQ(NSData::initWithFirstBytesOfFile((folder_ / "missing.heic").string(), 12), nullptr);
    EXPECT_EQ(NSData::initWithFirstBytesOfFile(folder_.path().string(), 12), nullptr);
    ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(NSData::initWithFirstBytesOfFile((folder_ / "pipe").string(), 12), nullptr);
}

// A sparse file of 100 GB takes no room on disk: its first bytes come at once, and the whole of it,
// which no memory holds, gives nil rather than an exception out of the read.
TEST_F(NSDataTest, AFileTooBigForMemoryGivesNilAndItsFirstBytesStillCome) {
    const fs::path huge = folder_ / "huge.heic";
    writeText(huge, "ftyp");
    // Growing the four-byte file to 100 << 30 bytes leaves the rest as a hole, so the first twelve
    // bytes come back at once without the disk holding the file.
    fs::resize_file(huge, std::uintmax_t{100} << 30);
    auto head = NSData::initWithFirstBytesOfFile(huge.string(), 12);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->length(), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head->bytes()), 4), "ftyp");
#ifdef ZKV_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
    // However much memory this machine has, the limit leaves room for far less than the file.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &previous), 0);
    rlimit tight = previous;
    // The soft address-space limit becomes 64 GiB, or the hard limit if that is lower, since a
    // soft limit above the hard one would be refused; either way it is below the 100 GiB file.
    tight.rlim_cur = std::min<rlim_t>(previous.rlim_max, rlim_t{64} << 30);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    std::shared_ptr<NSData> whole;
    bool threw = false;
    try {
        // Catching everything lets the test restore the old limit before reporting, so a failure
        // cannot leave the process starved of address space.
        whole = NSData::initWithContentsOfFile(huge.string());
    } catch (...) {
        threw = true;
    }
    ::setrlimit(RLIMIT_AS, &previous);
    EXPECT_FALSE(threw);
    EXPECT_EQ(whole, nullptr);
#endif
}

TEST(NSDataRangeTest, GetBytesRangeCopiesOnlyRangesInside) {
    auto data = NSData::dataWithBytes(bytesOf("0123456789AB"));
    struct Case {
        NSRange range;
        bool inside;
    };
    // The data has twelve bytes: {12, 0} is an empty range at the end and counts as inside, {13,
    // 0} starts past the end, {9, 4} would end at 13, and in the SIZE_MAX cases location + length
    // wraps around, so they check that a wrapped sum is not taken as inside.
    const Case cases[] = {
        {{8, 4}, true},   {{0, 12}, true},  {{12, 0}, true},        {{9, 4}, false},
        {{13, 0}, false}, {{0, 13}, false}, {{4, SIZE_MAX}, false}, {{SIZE_MAX, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.range.location << "+" << c.range.length);
        // The buffer is filled with '-' so that a refused range can be shown to have written
        // nothing at all.
        std::vector<char> buffer(16, '-');
        EXPECT_EQ(data->getBytesRange(buffer.data(), c.range), c.inside);
        if (c.inside) {
            // Comparing with the rest of the string from location works because every inside case
            // ends at byte 12.
            EXPECT_EQ(std::string(buffer.data(), c.range.length),
                      std::string("0123456789AB").substr(c.range.location));
        } else {
            EXPECT_EQ(std::string(buffer.data(), buffer.size()), std::string(16, '-'));
        }
    }
}

TEST_F(NSDataTest, BytesMadeOnDemandAreMadeOnceWhenFirstRead) {
    std::atomic<int> calls{0};
    const auto source = NSData::dataWithBytes(bytesOf("source"));
    // The length 4 and the source are given up front; the maker runs only when the bytes
    // themselves are needed.
    auto data = NSData::dataWithBytesMadeOnDemand(4, source, [&calls] {
        ++calls;
        return bytesOf("made");
    });
    EXPECT_EQ(data->length(), 4u);
    EXPECT_EQ(data->source(), source);
    EXPECT_EQ(calls, 0) << "the length and the source need no bytes";
    // First reads from several threads at once.
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        // Four readers race for the first access; calls being 1 at the end shows the maker ran
        // once for all of them.
        readers.emplace_back([&data] { EXPECT_EQ(data->bytes()[0], 'm'); });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    char range[2] = {};
    // The range copy, the equality check and the write all use the same made bytes without calling
    // the maker again.
    ASSERT_TRUE(data->getBytesRange(range, NSMakeRange(2, 2)));
    EXPECT_EQ(std::string(range, 2), "de");
    EXPECT_TRUE(data->isEqualToData(*NSData::dataWithBytes(bytesOf("made"))));
    ASSERT_TRUE(data->writeToURLOptionsError(*NSURL::fileURLWithPath((folder_ / "made").string()),
                                             NSDataWritingAtomic));
    EXPECT_EQ(contentsOf(folder_ / "made"), "made");
    EXPECT_EQ(calls, 1);
    // Data made from plain bytes has no source.
    EXPECT_EQ(NSData::dataWithBytes(bytesOf("plain"))->source(), nullptr);
}

TEST_F(NSDataTest, AtomicWriteReplacesTheFileWholeAndLeavesNothingElse) {
    fs::path target = folder_ / "IMG_0001.HEIC.jpeg";
    writeText(target, std::string(100000, 'o'));
    ::chmod(target.c_str(), 0640);
    std::shared_ptr<NSError> error;
    auto url = NSURL::fileURLWithPath(target.string());
    EXPECT_TRUE(
        NSData::dataWithBytes(bytesOf("new"))->writeToURLOptionsError(*url, NSDataWritingAtomic, &error));
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(contentsOf(target), "new");
    // Only the target remains, so the temporary file of the atomic write was either renamed into
    // place or removed.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"IMG_0001.HEIC.jpeg"});
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
}

TEST_F(NSDataTest, AtomicWriteMakesANewFileReadableByAll) {
    fs::path target = folder_ / "new file ü.png";
    auto url = NSURL::fileURLWithPath(target.string());
    // With umask 022 a new file gets 0666 & ~022 = 0644.
    const mode_t previous = ::umask(022); // the usual mask, whatever the test runner's
    EXPECT_TRUE(NSData::dataWithBytes(bytesOf("png"))->writeToURLOptionsError(*url, NSDataWritingAtomic));
    ::umask(previous);
    EXPECT_EQ(contentsOf(target), "png");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0644));
}

TEST_F(NSDataTest, AtomicWriteMakesANewFileAsTheUmaskSays) {
    // Each mask must come through as 0666 & ~mask: 077 gives 0600, 027 gives 0640 and 0 gives
    // 0666. The file name uses the decimal mask, so 077 writes new-63.jpeg.
    for (const mode_t mask : {mode_t{077}, mode_t{027}, mode_t{0}}) {
        const fs::path target = folder_ / ("new-" + std::to_string(mask) + ".jpeg");
        const mode_t previous = ::umask(mask);
        const bool written =
            NSData::dataWithBytes(bytesOf("x"))
                ->writeToURLOptionsError(*NSURL::fileURLWithPath(target.string()), NSDataWritingAtomic);
        ::umask(previous);
        ASSERT_TRUE(written);
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0666 & ~mask)) << mask;
    }
}

TEST_F(NSDataTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    fs::path target = folder_ / "keep.jpeg";
    writeText(target, "old content");
    // A file size limit makes the write itself fail after the temporary file exists; tests run
    // as root, so permissions cannot be used for this.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    // A soft file-size limit of 4 bytes lets the temporary file be created but makes the 23-byte
    // write fail; SIGXFSZ is ignored first so the write returns EFBIG instead of killing the
    // process.
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::shared_ptr<NSError> error;
    bool written =
        NSData::dataWithBytes(bytesOf("much longer new content"))
            ->writeToURLOptionsError(*NSURL::fileURLWithPath(target.string()), NSDataWritingAtomic, &error);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Both are restored before any expectation runs, so a failing check leaves neither the limit
    // nor the ignored signal behind.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), EFBIG);
    // The message must name the file, here keep.jpeg.
    EXPECT_NE(error->localizedDescription().find("keep.jpeg"), std::string::npos)
        << error->localizedDescription();
    // The old content and the lone entry show that the failed atomic write touched neither the
    // target nor the folder.
    EXPECT_EQ(contentsOf(target), "old content");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"keep.jpeg"});
}

TEST_F(NSDataTest, WriteOverAFolderFailsAndLeavesNoTemporaryFile) {
    // A non-empty directory sits where the file should go; the write must fail and leave the
    // directory and its file as they were.
    fs::create_directory(folder_ / "taken.png");
    writeText(folder_ / "taken.png" / "inside", "x");
    std::shared_ptr<NSError> error;
    EXPECT_FALSE(NSData::dataWithBytes(bytesOf("data"))
                     ->writeToURLOptionsError(
                         *NSURL::fileURLWithPathIsDirectory((folder_ / "taken.png").string(), false),
                         NSDataWritingAtomic, &error));
    EXPECT_NE(error, nullptr);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"taken.png"});
    EXPECT_EQ(contentsOf(folder_ / "taken.png" / "inside"), "x");
}

TEST_F(NSDataTest, WriteWhoseFolderCannotHoldFilesFails) {
    // A regular file used as a folder gives ENOTDIR and a folder that does not exist gives ENOENT,
    // with and without the atomic option.
    writeText(folder_ / "plain", "not a folder");
    auto data = NSData::dataWithBytes(bytesOf("data"));
    for (NSDataWritingOptions options : {NSDataWritingAtomic, NSDataWritingNone}) {
        std::shared_ptr<NSError> error;
        auto url = NSURL::fileURLWithPath((folder_ / "plain" / "out.jpeg").string());
        EXPECT_FALSE(data->writeToURLOptionsError(*url, options, &error));
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->code(), ENOTDIR);
        // The same error pointer is reused, so the second call must overwrite what the first one
        // set.
        url = NSURL::fileURLWithPath((folder_ / "missing" / "out.jpeg").string());
        EXPECT_FALSE(data->writeToURLOptionsError(*url, options, &error));
        EXPECT_EQ(error->code(), ENOENT);
    }
    EXPECT_EQ(contentsOf(folder_ / "plain"), "not a folder");
    // A URL that is not a file URL cannot be written.
    EXPECT_FALSE(
        data->writeToURLOptionsError(*NSURL::URLWithString("https://example.com/x"), NSDataWritingAtomic));
}

TEST_F(NSDataTest, PlainWriteReplacesTheContent) {
    fs::path target = folder_ / "plain.jpeg";
    // The old content is longer than the new, so an exact "short" afterwards shows the file was
    // truncated, not overwritten in part.
    writeText(target, "a much longer old content");
    EXPECT_TRUE(NSData::dataWithBytes(bytesOf("short"))
                    ->writeToURLOptionsError(*NSURL::fileURLWithPath(target.string()), NSDataWritingNone));
    EXPECT_EQ(contentsOf(target), "short");
}

} // namespace
