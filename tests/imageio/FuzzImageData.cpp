// Any bytes into NSBitmapImageRep (JPEG, PNG, TIFFRepresentation): no crash, no leak, bounded memory; a
// bitmap that comes out is encoded again.
#include "platform/imageio/NSBitmapImageRep.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto rep =
        NSBitmapImageRep::initWithData(NSData::dataWithBytes(std::vector<std::uint8_t>(data, data + size)));
    if (rep != nullptr && rep->pixelsWide() * rep->pixelsHigh() <= 1024 * 1024) {
        rep->representationUsingTypeProperties(NSBitmapImageFileTypePNG, {});
    }
    return 0;
}
