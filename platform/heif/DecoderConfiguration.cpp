#include "platform/heif/DecoderConfiguration.h"

#include <utility>

namespace zkv::heif {

namespace {

constexpr unsigned hevcVps = 32;
constexpr unsigned hevcSps = 33;
constexpr unsigned hevcPps = 34;
constexpr unsigned hevcSuffixSei = 40;

struct NalArray {
    unsigned nalType = 0;
    std::vector<std::vector<std::uint8_t>> units;
};

unsigned nalLengthSize(ByteReader& reader, std::uint8_t field) {
    const unsigned size = (field & 0x03u) + 1;
    if (size == 3) {
        reader.fail("NAL unit length size of 3 bytes is not allowed");
    }
    return size;
}

std::vector<std::uint8_t> nalUnit(ByteReader& reader) {
    const std::uint16_t length = reader.u16();
    const auto bytes = reader.bytes(length);
    return {bytes.begin(), bytes.end()};
}

std::vector<NalArray> hevcNalArrays(ByteReader& reader) {
    const std::uint8_t arrayCount = reader.u8();
    reader.requireCount(arrayCount, 3, "NAL array");
    std::vector<NalArray> arrays(arrayCount);
    for (auto& array : arrays) {
        array.nalType = reader.u8() & 0x3Fu;
        const std::uint16_t unitCount = reader.u16();
        reader.requireCount(unitCount, 2, "NAL unit");
        for (std::uint16_t i = 0; i < unitCount; ++i) {
            array.units.push_back(nalUnit(reader));
        }
    }
    return arrays;
}

bool isParameterSet(unsigned type) {
    return type == hevcVps || type == hevcSps || type == hevcPps;
}

// Parameter sets go first in the order a decoder needs them, whatever order the record keeps; a
// suffix SEI may not stand before the slices.
void takeInStreamOrder(std::vector<NalArray> arrays, DecoderConfiguration& configuration) {
    auto take = [&](auto belongs, std::vector<std::vector<std::uint8_t>>& into) {
        for (auto& array : arrays) {
            if (belongs(array.nalType)) {
                for (auto& unit : array.units) {
                    into.push_back(std::move(unit));
                }
            }
        }
    };
    auto& before = configuration.parameterSets;
    take([](unsigned type) { return type == hevcVps; }, before);
    take([](unsigned type) { return type == hevcSps; }, before);
    take([](unsigned type) { return type == hevcPps; }, before);
    take([](unsigned type) { return !isParameterSet(type) && type != hevcSuffixSei; }, before);
    take([](unsigned type) { return type == hevcSuffixSei; }, configuration.trailingUnits);
}

// hvcC and lhvC differ only in the fields before the length size.
DecoderConfiguration hevcFamilyConfiguration(ByteReader& reader, std::size_t bytesBeforeLengthSize) {
    reader.skip(bytesBeforeLengthSize);
    DecoderConfiguration configuration;
    configuration.nalLengthSize = nalLengthSize(reader, reader.u8());
    takeInStreamOrder(hevcNalArrays(reader), configuration);
    return configuration;
}

} // namespace

DecoderConfiguration parseHevcConfiguration(ByteReader& reader) {
    // configurationVersion, profile, compatibility flags, constraint flags, level, segmentation,
    // parallelism, chroma format, bit depths and frame rate come before the length size.
    return hevcFamilyConfiguration(reader, 21);
}

DecoderConfiguration parseLayeredHevcConfiguration(ByteReader& reader) {
    // configurationVersion, segmentation and parallelism come before the length size.
    return hevcFamilyConfiguration(reader, 4);
}

DecoderConfiguration parseAvcConfiguration(ByteReader& reader) {
    // configurationVersion, profile, compatibility and level come before the length size.
    reader.skip(4);
    DecoderConfiguration configuration;
    configuration.nalLengthSize = nalLengthSize(reader, reader.u8());
    const unsigned spsCount = reader.u8() & 0x1Fu;
    for (unsigned i = 0; i < spsCount; ++i) {
        configuration.parameterSets.push_back(nalUnit(reader));
    }
    const unsigned ppsCount = reader.u8();
    for (unsigned i = 0; i < ppsCount; ++i) {
        configuration.parameterSets.push_back(nalUnit(reader));
    }
    return configuration;
}

} // namespace zkv::heif
