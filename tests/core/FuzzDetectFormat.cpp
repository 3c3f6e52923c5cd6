// Any bytes: detection stays inside the data and agrees with the table it matched.
#include "Core/Classes/FileHeaderTable.h"

#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every match prints a line; keep them out of the fuzzer's output.
    static_cast<void>(std::freopen("/dev/null", "w", stdout));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    auto data = NSData::dataWithBytes(std::vector<std::uint8_t>(bytes, bytes + size));
    FileFormat format = detectFormat(*data);
    for (const FileHeaderUnit& row : fileHeaderTable()) {
        auto offset = static_cast<std::size_t>(row.offset);
        bool fits = offset + row.header.size() <= size;
        if (fits && std::memcmp(bytes + offset, row.header.data(), row.header.size()) == 0) {
            // The first matching row decides.
            if (format != row.type) {
                __builtin_trap();
            }
            return 0;
        }
    }
    if (format != FileFormat::Unknown) {
        __builtin_trap();
    }
    return 0;
}
