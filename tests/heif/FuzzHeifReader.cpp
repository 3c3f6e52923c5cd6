// Feeds arbitrary bytes to the HEIF reader as a file: initialize, then every query on every item.
// Only the reader's exception may come out; anything else is a finding.
#include "platform/heif/HevcImageFileReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using IdVector = ImageFileReaderInterface::IdVector;
using DataVector = ImageFileReaderInterface::DataVector;
using Exception = ImageFileReaderInterface::FileReaderException;

// The input as a file for the reader, removed once the reader (declared after it) has closed it.
class InputFile {
public:
    InputFile(const std::uint8_t* data, std::size_t size)
        : path_("/tmp/fuzz-heif-reader-" + std::to_string(::getpid())) {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size)) {
            std::abort();
        }
        std::fclose(file);
    }
    ~InputFile() { std::remove(path_.c_str()); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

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
    const InputFile input(data, size);
    HevcImageFileReader reader;
    try {
        reader.initialize(input.path());
    } catch (const Exception&) {
        return 0;
    }
    const std::uint32_t context = reader.fileProperties().rootLevelMetaBoxProperties.contextId;
    IdVector items;
    // "" lists the items of entries too old to name a type.
    for (const char* type : {"master", "grid", "hvc1", "lhv1", "avc1", "Exif", "mime", "iden", ""}) {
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
