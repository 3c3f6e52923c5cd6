// Feeds arbitrary bytes to the HEIF reader as a file: initialize, then every query on every item.
// Only the reader's exception may come out; anything else is a finding.
#include "platform/heif/HevcImageFileReader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using IdVector = ImageFileReaderInterface::IdVector;
using DataVector = ImageFileReaderInterface::DataVector;
using Exception = ImageFileReaderInterface::FileReaderException;

std::string writeInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/fuzz-heif-reader-" + std::to_string(::getpid());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    if (size > 0 && std::fwrite(data, 1, size, file) != size) {
        std::abort();
    }
    std::fclose(file);
    return path;
}

template <typename Call> void tolerateReaderErrors(Call call) {
    try {
        call();
    } catch (const Exception&) {
    }
}

void queryItem(const HevcImageFileReader& reader, std::uint32_t context, std::uint32_t item,
               std::uint32_t first) {
    for (const char* type : {"thmb", "cdsc", "auxl", "dimg"}) {
        IdVector from;
        tolerateReaderErrors([&] { reader.referencesTo(context, item, type, from); });
    }
    DataVector data;
    tolerateReaderErrors([&] { reader.itemPayload(context, item, data); });
    tolerateReaderErrors([&] { reader.gridOf(context, item); });
    tolerateReaderErrors([&] { reader.decodableItemData(context, item, item, data); });
    tolerateReaderErrors([&] { reader.decodableItemData(context, item, first, data); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HevcImageFileReader reader;
    try {
        reader.initialize(writeInput(data, size));
    } catch (const Exception&) {
        return 0;
    }
    const std::uint32_t context = reader.fileProperties().rootLevelMetaBoxProperties.contextId;
    IdVector items;
    for (const char* type : {"master", "grid", "hvc1", "lhv1", "avc1", "Exif", "mime", "iden"}) {
        IdVector more;
        reader.itemsOfType(context, type, more);
        items.insert(items.end(), more.begin(), more.end());
    }
    for (const std::uint32_t item : items) {
        queryItem(reader, context, item, items.front());
    }
    queryItem(reader, context, 0, 0);
    return 0;
}
