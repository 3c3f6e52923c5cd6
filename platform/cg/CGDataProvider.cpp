/*
 * Data providers hand images their bytes, either read in place or owned by the provider. In place,
 * the caller's memory is used and the release callback runs when the last reference goes. Owned, a
 * vector or PixelBlock is moved into the provider, and bytes and size point into it.
 */
#include "platform/cg/CGDataProvider.h"

#include "platform/cg/CGObjects.h"

#include <utility>

CGDataProvider::~CGDataProvider() {
    if (releaseCallback != nullptr) {
        // Gets the pointer and size as stored, so a null data pointer arrives here with size 0.
        releaseCallback(info, bytes, size);
    }
}

CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, std::size_t size,
                                               CGDataProviderReleaseDataCallback release) {
    auto* provider = new CGDataProvider;
    provider->bytes = static_cast<const std::uint8_t*>(data);
    // Null data gets size 0, so no reader walks bytes from a null pointer.
    provider->size = data == nullptr ? 0 : size;
    provider->info = info;
    provider->releaseCallback = release;
    return provider;
}

CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider) {
    return zkv::cg::retainRef(provider);
}

void CGDataProviderRelease(CGDataProviderRef provider) {
    zkv::cg::releaseRef(provider);
}

namespace zkv::cg {

CGDataProviderRef dataProviderOwning(std::vector<std::uint8_t> bytes) {
    auto* provider = new CGDataProvider;
    provider->owned = std::move(bytes);
    // Taken after the move, so bytes points into the provider's own buffer.
    provider->bytes = provider->owned.data();
    provider->size = provider->owned.size();
    return provider;
}

CGDataProviderRef dataProviderOwning(PixelBlock bytes) {
    auto* provider = new CGDataProvider;
    provider->block = std::move(bytes);
    provider->bytes = provider->block.data();
    provider->size = provider->block.size();
    return provider;
}

} // namespace zkv::cg
