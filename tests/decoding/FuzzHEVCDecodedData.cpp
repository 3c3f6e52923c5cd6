// Fuzzes the decoder object over whole files: open, thumbnail, every tile.
#include "decoding/HEVCDecodedData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The object reads files by path: each input is written over one temporary file of this process,
// removed when the process ends.
class InputFile {
public:
    InputFile() {
        char name[] = "/tmp/zkv-fuzz-heic-XXXXXX";
        const int descriptor = mkstemp(name);
        if (descriptor < 0) {
            std::abort();
        }
        close(descriptor);
        path_ = name;
    }
    ~InputFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string& inputPath() {
    static const InputFile file;
    return file.path();
}

bool writeInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!writeInput(data, size)) {
        return 0;
    }
    const auto photo = HEVCDecodedData::initWithPath(inputPath());
    if (!photo) {
        return 0;
    }
    photo->getPointerThumbData();
    photo->getThumbSize();
    photo->decodeImage();
    for (std::uint64_t i = 0; i <= photo->count(); ++i) {
        photo->getPointerImageAtIndex(i);
        photo->getSizeImageAtIndex(i);
    }
    photo->freeMem();
    return 0;
}
