// What the HEIF reader's tests share: the reader's exception caught as a value, the NAL units and
// the sample file they build, and the checks of files damaged in their structure or in one item.
#pragma once

#include "platform/heif/HevcImageFileReader.h"
#include "tests/heif/BoxBuilder.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zkv::heif::test {

using Exception = ImageFileReaderInterface::FileReaderException;
using Status = Exception::StatusCode;
using IdVector = ImageFileReaderInterface::IdVector;
constexpr std::uint32_t context = HevcImageFileReader::rootMetaContextId;

// Into the running test's own temporary folder, removed when the process ends.
std::string writeFile(const Bytes& bytes, const std::string& name);

std::optional<Exception> failureOf(const std::function<void()>& call);

// A case name made fit for a test name: every character but letters and digits becomes '_'.
std::string testName(std::string name);

// Names the cases of a parameterised test after their `name` field.
struct CaseName {
    template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return testName(info.param.name);
    }
};

inline const Bytes startCode{0, 0, 0, 1};
inline const Bytes vps{0x40, 0x01, 0x0C, 0x01};
inline const Bytes sps{0x42, 0x01, 0x01, 0x02};
inline const Bytes pps{0x44, 0x01, 0xC1, 0x03};
inline const Bytes sliceA{0x26, 0x01, 0xAA};
inline const Bytes sliceB{0x26, 0x01, 0xBB, 0xBC};
inline const Bytes avcSps{0x67, 0x64, 0x00};
inline const Bytes avcPps{0x68, 0xEE};
inline const Bytes exif = cat({be(6, 4), text("Exif"), be(0, 2), text("MM")});

std::vector<NalArray> hevcArrays();

Bytes lengthPrefixed(const std::vector<Bytes>& units, unsigned lengthSize = 4);

IlocLayout ilocLayout(std::uint8_t version, unsigned offsetSize, unsigned lengthSize, unsigned baseOffsetSize,
                      unsigned indexSize);

// One way of writing the same small picture: a 2 × 1 grid of two tiles, a thumbnail, an Exif
// item, an auxiliary picture and an AVC item. Each field picks a box version or layout.
struct Variant {
    std::string name;
    std::uint8_t iinfVersion = 0;
    std::uint8_t infeVersion = 2;
    std::uint8_t irefVersion = 0;
    std::uint8_t ipmaVersion = 0;
    std::uint32_t ipmaFlags = 0;
    IlocLayout iloc{};
    bool largeMeta = false;
    std::uint32_t firstId = 1;
    // Opaque properties placed before the decoder configurations, to push their indices past 127.
    std::size_t fillerProperties = 0;
};

void PrintTo(const Variant& v, std::ostream* out);

struct Sample {
    std::uint32_t tileA, tileB, grid, thumbnail, exif, auxiliary, avc;
    Bytes file;
};

Sample sample(const Variant& v);

// An ftyp and a meta box with a handler and the given children.
Bytes metaWith(const Bytes& children);

// Files whose structure is damaged: initialize must fail with a text naming the box.
struct DamagedFile {
    std::string name;
    Bytes file;
    std::string message;
};

void PrintTo(const DamagedFile& c, std::ostream* out);

class DamagedFiles : public ::testing::TestWithParam<DamagedFile> {};

void expectInitializeFailsNamingTheProblem(const DamagedFile& c);

// Files whose structure reads, but whose item 1 cannot give its data.
struct DamagedItem {
    std::string name;
    Bytes file;
    Status status;
    std::string message;
    // False where the stored bytes are whole and only their NAL units or configuration are not.
    bool payloadFails = true;
};

void PrintTo(const DamagedItem& c, std::ostream* out);

class DamagedItems : public ::testing::TestWithParam<DamagedItem> {};

void expectOnlyTheItemsQueriesFail(const DamagedItem& c);

// Item 1's one extent, at `offset` in the media data of heifFile().
std::vector<Location> itemOneAt(std::uint64_t offset, std::uint64_t length);

// Item 1 an HEVC tile with a configuration, item 2 a grid; `locations` place their data.
Bytes tileFile(const Bytes& media, const std::vector<Location>& locations, const Bytes& more = {});

} // namespace zkv::heif::test
