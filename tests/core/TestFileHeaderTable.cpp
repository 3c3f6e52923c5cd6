/*
 * Tests detection of image formats from a table of byte signatures. detectFormat walks the ordered
 * rows of fileHeaderTable, where each row is a header at an offset, and returns the first row that
 * matches. For a match it prints that format's rawValue and a newline; for Unknown it prints
 * nothing. The cases pin down the row order, how long data must be to match, and how many leading
 * bytes decide the result. They also check that every call prints again, that concurrent calls
 * agree and print whole lines, and that every caller gets the same table object.
 */
#include "Core/Classes/FileHeaderTable.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>

namespace {

// Copies the string's bytes, zero bytes included, into a new NSData.
std::shared_ptr<NSData> dataOf(const std::string& bytes) {
    return NSData::dataWithBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Pads with zero bytes to put a brand or box header at its offset; for example, zeros(8) + "mif1"
// puts the brand at bytes 8 to 11.
std::string zeros(std::size_t count) {
    return std::string(count, '\0');
}

// One input, shared by the detection, prefix and parallel tests; what labels the SCOPED_TRACE
// output.
struct DetectionCase {
    const char* what;
    std::string bytes;
    FileFormat format;
};

// A literal with a zero byte inside is built with an explicit length, because a bare literal stops
// at its first zero. "\x18" and "\x14" stay separate from "ftyp" because in one literal the hex
// escape would also take in the hex digit f. The expectations show that the first matching row
// wins: Canon raw matches both the CR2_1 row and "CR" at offset 8, yet gives CR2_1. A row needs
// data up to offset plus header length, so a 10-byte input ending in "CR" matches, while "JPEG cut
// short" (2 of 3 bytes) does not.
const DetectionCase detectionCases[] = {
    {"JPEG", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), FileFormat::JPEG},
    {"JPEG signature alone", "\xFF\xD8\xFF", FileFormat::JPEG},
    {"JPEG cut short", "\xFF\xD8", FileFormat::Unknown},
    {"PNG", std::string("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16), FileFormat::PNG},
    {"PNG signature missing its last byte", "\x89PNG\r\n\x1A", FileFormat::Unknown},
    {"HEIC photo", zeros(3) + "\x18" + "ftypheic" + zeros(4) + "mif1heic", FileFormat::HEICFamily},
    {"MP4 video", zeros(3) + " " + "ftypisom" + zeros(4) + "isomiso2avc1mp41", FileFormat::HEICFamily},
    {"QuickTime video", zeros(3) + "\x14" + "ftypqt  " + zeros(4), FileFormat::HEICFamily},
    {"ftyp box header alone", zeros(3) + "\x08" + "ftyp", FileFormat::HEICFamily},
    {"mif1 brand without ftyp", zeros(8) + "mif1", FileFormat::HEIF},
    {"msf1 brand without ftyp", zeros(8) + "msf1", FileFormat::HEIFSeq},
    {"heic brand without ftyp", zeros(8) + "heic", FileFormat::HEIC_1},
    {"heix brand without ftyp", zeros(8) + "heix", FileFormat::HEIC_2},
    {"hevc brand without ftyp", zeros(8) + "hevc", FileFormat::HEICSeq_1},
    {"hevx brand without ftyp", zeros(8) + "hevx", FileFormat::HEICSeq_2},
    {"little-endian TIFF", std::string("II*\x00\x08\x00\x00\x00", 8), FileFormat::CR2_1},
    {"big-endian TIFF", std::string("MM\x00*\x00\x00\x00\x08", 8), FileFormat::CR2_2},
    {"Canon raw",
     std::string("II*\x00\x10\x00\x00\x00"
                 "CR\x02\x00",
                 12),
     FileFormat::CR2_1},
    {"two bytes BM", "BM", FileFormat::BMP},
    {"eleven bytes with CR at 8", zeros(8) + "CR" + zeros(1), FileFormat::CR2_3},
    {"CR ending the data at 8", zeros(8) + "CR", FileFormat::CR2_3},
    {"empty", "", FileFormat::Unknown},
    {"text", "Photos to convert:\nIMG_0001.HEIC\n", FileFormat::Unknown},
    {"WEBP", std::string("RIFF\x24\x00\x00\x00WEBPVP8 ", 16), FileFormat::WEBP},
    {"WEBP cut before its signature ends", "RIFF\x24\x01\x01\x01WEB", FileFormat::Unknown},
    {"PSD", std::string("8BPS\x00\x01", 6), FileFormat::PSD},
    {"GIF", "GIF89a", FileFormat::GIF},
    {"FLIF", "FLIF1", FileFormat::FLIF},
    {"JPEG XR", std::string("II\xBC\x01", 4), FileFormat::JXR},
    {"one byte", "\xFF", FileFormat::Unknown},
};

// Capture starts and ends around each single call, so each case's printed line is checked on its
// own.
TEST(DetectFormatTest, SignatureTableDecidesFormatAndPrintedLine) {
    for (const DetectionCase& c : detectionCases) {
        SCOPED_TRACE(c.what);
        auto data = dataOf(c.bytes);
        testing::internal::CaptureStdout();
        FileFormat format = detectFormat(*data);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(printed, c.format == FileFormat::Unknown ? "" : std::string(rawValue(c.format)) + "\n");
    }
}

// Files are read only as far as the table looks: their first bytes decide as the whole file does.
TEST(DetectFormatTest, TheFirstBytesTheTableLooksAtDecideAsTheWholeFile) {
    // 12 is the furthest byte any row reads: offset 8 plus a four-byte brand.
    EXPECT_EQ(fileHeaderLength(), 12u) << "offset 8 plus a 4-byte brand";
    for (const DetectionCase& c : detectionCases) {
        SCOPED_TRACE(c.what);
        // The 1000 'x' bytes make the input longer than the header. For example, "CR ending the
        // data at 8" is 10 bytes, so its 12-byte prefix holds two 'x' bytes and must still give
        // CR2_3.
        const std::string whole = c.bytes + std::string(1000, 'x');
        testing::internal::CaptureStdout();
        EXPECT_EQ(detectFormat(*dataOf(whole.substr(0, fileHeaderLength()))), detectFormat(*dataOf(whole)));
        // Ends the capture and drops its text, because gtest allows only one stdout capturer at a
        // time.
        testing::internal::GetCapturedStdout();
    }
}

// Two calls on the same data give two lines, so neither the result nor the print is kept between
// calls.
TEST(DetectFormatTest, EveryCallReadsAnewAndPrintsAnew) {
    auto data = dataOf("\xFF\xD8\xFF");
    testing::internal::CaptureStdout();
    EXPECT_EQ(detectFormat(*data), FileFormat::JPEG);
    EXPECT_EQ(detectFormat(*data), FileFormat::JPEG);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "JPEG\nJPEG\n");
}

TEST(DetectFormatTest, ParallelCallsAgreeAndTheirLinesStayWhole) {
    std::vector<std::shared_ptr<NSData>> inputs;
    for (const DetectionCase& c : detectionCases) {
        inputs.push_back(dataOf(c.bytes));
    }
    constexpr int threadCount = 8;
    std::atomic<int> wrong{0};
    // The threads spin on go so that they begin their calls together, once all of them exist.
    std::atomic<bool> go{false};
    testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Captures by reference: inputs and detectionCases are only read, and wrong is atomic.
        threads.emplace_back([&] {
            while (!go) {
                std::this_thread::yield();
            }
            for (int round = 0; round < 20; ++round) {
                for (std::size_t i = 0; i < inputs.size(); ++i) {
                    // inputs[i] was built from detectionCases[i], so the two share indices.
                    if (detectFormat(*inputs[i]) != detectionCases[i].format) {
                        ++wrong;
                    }
                }
            }
        });
    }
    go = true;
    for (auto& thread : threads) {
        thread.join();
    }
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(wrong, 0);
    std::set<std::string> names;
    for (const DetectionCase& c : detectionCases) {
        names.insert(std::string(rawValue(c.format)));
    }
    std::size_t lines = 0;
    // Splits the output at newlines; each piece must be a whole format name, so two prints mixed
    // inside one line would fail.
    for (std::size_t start = 0; start < printed.size(); ++lines) {
        std::size_t end = printed.find('\n', start);
        // Text after the last newline would be a cut-off line.
        ASSERT_NE(end, std::string::npos);
        EXPECT_TRUE(names.count(printed.substr(start, end - start))) << printed.substr(start, end - start);
        start = end + 1;
    }
    std::size_t matching = 0;
    for (const DetectionCase& c : detectionCases) {
        matching += c.format != FileFormat::Unknown;
    }
    // 24 of the 30 cases are recognised, so 24 times 8 threads times 20 rounds gives 3840 lines; a
    // lost or doubled print changes this count.
    EXPECT_EQ(lines, matching * threadCount * 20);
}

// Pins all 20 rows in order, since order decides between rows that match the same bytes.
TEST(DetectFormatTest, TableRowsInOrder) {
    struct Row {
        FileFormat type;
        std::int64_t offset;
        std::string header;
    };
    const Row rows[] = {
        {FileFormat::JPEG, 0, "\xFF\xD8\xFF"},
        {FileFormat::PNG, 0, "\x89PNG\r\n\x1A\n"},
        {FileFormat::GIF, 0, "GIF"},
        {FileFormat::WEBP, 8, "WEBP"},
        {FileFormat::FLIF, 0, "FLIF"},
        {FileFormat::CR2_1, 0, std::string("II*\x00", 4)},
        {FileFormat::CR2_2, 0, std::string("MM\x00*", 4)},
        {FileFormat::CR2_3, 8, "CR"},
        {FileFormat::TIFF_1, 0, std::string("II*\x00", 4)},
        {FileFormat::TIFF_2, 0, std::string("MM\x00*", 4)},
        {FileFormat::BMP, 0, "BM"},
        {FileFormat::JXR, 0, "II\xBC"},
        {FileFormat::PSD, 0, "8BPS"},
        {FileFormat::HEICFamily, 4, "ftyp"},
        {FileFormat::HEIF, 8, "mif1"},
        {FileFormat::HEIFSeq, 8, "msf1"},
        {FileFormat::HEIC_1, 8, "heic"},
        {FileFormat::HEIC_2, 8, "heix"},
        {FileFormat::HEICSeq_1, 8, "hevc"},
        {FileFormat::HEICSeq_2, 8, "hevx"},
    };
    const std::vector<FileHeaderUnit>& table = fileHeaderTable();
    // Asserting here keeps the index loop within both arrays.
    ASSERT_EQ(table.size(), std::size(rows));
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "row " << i + 1);
        EXPECT_EQ(table[i].type, rows[i].type);
        EXPECT_EQ(table[i].offset, rows[i].offset);
        // Headers compare as bytes; the explicit lengths keep the zero bytes in the TIFF headers.
        EXPECT_EQ(table[i].header, std::vector<std::uint8_t>(rows[i].header.begin(), rows[i].header.end()));
    }
}

TEST(DetectFormatTest, TableIsBuiltOnceAndShared) {
    const std::vector<FileHeaderUnit>* seen[4] = {};
    std::vector<std::thread> threads;
    for (auto& slot : seen) {
        // Each thread writes only its own slot, and join makes the writes visible before they are
        // read.
        threads.emplace_back([&slot] { slot = &fileHeaderTable(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto* table : seen) {
        // Every thread saw the same address as a later call, so there is one shared table.
        EXPECT_EQ(table, &fileHeaderTable());
    }
    EXPECT_EQ(fileHeaderTable().size(), 20u);
}

} // namespace
