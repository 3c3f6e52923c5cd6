// Opening the file: only regular files open, and a FIFO does not wait for a writer.
#include "tests/fixtures/FixtureFolder.h"
#include "tests/heif/ReaderTestSupport.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace zkv::heif::test;

TEST(HevcImageFileReader, RefusesPathsThatAreNotRegularFiles) {
    const std::filesystem::path folder = zkv::fixtures::FixtureFolder::current().path();
    const std::string fifo = (folder / "pipe.heic").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, folder.string()}) {
        HevcImageFileReader reader;
        const auto error = failureOf([&] { reader.initialize(path); });
        ASSERT_TRUE(error.has_value()) << path;
        EXPECT_EQ(error->status(), Status::FileOpenError) << path;
    }
}

} // namespace
