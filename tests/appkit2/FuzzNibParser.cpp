// The interface-file parser over any text: it answers with a document or an error, never more.
#include "platform/appkit/NibParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto document = zkv::NibParser::parse(text, error);
    if (!document && error.empty()) {
        __builtin_trap();
    }
    return 0;
}
