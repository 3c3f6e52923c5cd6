/*
 * Adds up sizeInBytes of every kept picture's image, visiting each through forEach.
 */
#include "platform/appkit/qt/ViewPictures.h"

namespace zkv::qt {

std::size_t ViewPictures::bytes() const {
    std::size_t total = 0;
    forEach([&total](const ViewPicture& picture) {
        total += static_cast<std::size_t>(picture.image.sizeInBytes());
    });
    return total;
}

} // namespace zkv::qt
