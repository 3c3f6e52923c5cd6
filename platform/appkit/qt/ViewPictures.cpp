#include "platform/appkit/qt/ViewPictures.h"

namespace zkv::qt {

ViewPictures::Entry& ViewPictures::entryFor(NSView& view) {
    Entry& entry = entries_[&view];
    // A new view at the address of a released one must not inherit its picture.
    if (entry.view.lock().get() != &view) {
        entry = Entry{};
        entry.view = view.sharedAs<NSView>();
    }
    return entry;
}

std::size_t ViewPictures::bytes() const {
    std::size_t total = 0;
    for (const auto& [view, entry] : entries_) {
        total += static_cast<std::size_t>(entry.image.sizeInBytes());
    }
    return total;
}

void ViewPictures::dropReleased() {
    std::erase_if(entries_, [](const auto& item) { return item.second.view.expired(); });
}

} // namespace zkv::qt
