// Every reader of an input file gives up at once on a FIFO (a file that became one between processing
// and conversion), instead of waiting for ever for a writer.
#include "decoding/HEVCDecodedData.h"
#include "platform/heif/HevcImageFileReader.h"
#include "platform/imageio/NSImage.h"
#include "tests/fixtures/FifoInput.h"
#include "tests/fixtures/FixtureFolder.h"

#include <gtest/gtest.h>
#include <string>

using zkv::fixtures::FixtureFolder;
using zkv::fixtures::makeFifo;
using zkv::fixtures::returnsPromptly;

namespace {

TEST(FifoInputs, EveryEntryGivesNothingPromptly) {
    const std::string fifo = makeFifo(FixtureFolder::current().path() / "IMG_0001.HEIC");

    std::string reason;
    std::shared_ptr<HEVCDecodedData> photo = nullptr;
    EXPECT_TRUE(returnsPromptly(fifo, [&] { photo = HEVCDecodedData::initWithPath(fifo, &reason); }));
    EXPECT_EQ(photo, nullptr);
    EXPECT_EQ(reason, "not a regular file");

    bool refused = false;
    EXPECT_TRUE(returnsPromptly(fifo, [&] {
        HevcImageFileReader reader;
        try {
            reader.initialize(fifo);
        } catch (const ImageFileReaderInterface::FileReaderException& error) {
            refused =
                error.status() == ImageFileReaderInterface::FileReaderException::StatusCode::FileOpenError;
        }
    }));
    EXPECT_TRUE(refused);

    std::shared_ptr<NSImage> image = nullptr;
    EXPECT_TRUE(returnsPromptly(fifo, [&] { image = NSImage::initWithContentsOfFile(fifo); }));
    EXPECT_EQ(image, nullptr);
}

} // namespace
