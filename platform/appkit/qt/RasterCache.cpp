#include "platform/appkit/qt/RasterCache.h"

namespace zkv::qt {

RasterCache::Entry& RasterCache::entryFor(CALayer& layer) {
    Entry& entry = entries_[&layer];
    // A new layer at the address of a released one must not inherit its bitmap.
    if (entry.layer.lock().get() != &layer) {
        entry = Entry{};
        entry.layer = layer.sharedAs<CALayer>();
    }
    return entry;
}

void RasterCache::dropReleased() {
    std::erase_if(entries_, [](const auto& item) { return item.second.layer.expired(); });
}

} // namespace zkv::qt
