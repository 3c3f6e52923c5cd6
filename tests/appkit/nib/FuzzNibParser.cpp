// An interface file of any text: the parser answers with a document or an error, and a file
// that parses is instantiated (objects made, properties set, outlets connected) without a crash.
#include "platform/appkit/nib/NSNib.h"
#include "platform/appkit/nib/NibParser.h"
#include "tests/appkit/FontconfigLeaks.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto document = zkv::NibParser::parse(text, error);
    if (!document && error.empty()) {
        __builtin_trap();
    }
    if (!document) {
        return 0;
    }
    std::shared_ptr<NSNib> nib = NSNib::initWithText("Fuzz", text, &error);
    std::vector<std::shared_ptr<NSObject>> objects;
    if (nib && !nib->instantiateWithOwnerTopLevelObjects(nullptr, &objects, &error) && error.empty()) {
        __builtin_trap();
    }
    return 0;
}
