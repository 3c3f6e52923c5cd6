#include "platform/appkit/qt/QtImages.h"

#include "platform/cg/ImagePixels.h"

namespace zkv::qt {

namespace {

// A window of thumbnails and one full-size photo, converted.
constexpr std::size_t kByteBudget = 96u << 20;

QImage convert(CGImageRef image) {
    int width = static_cast<int>(CGImageGetWidth(image));
    int height = static_cast<int>(CGImageGetHeight(image));
    std::vector<std::uint8_t> rgba = zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Premultiplied);
    QImage wrapped(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888_Premultiplied);
    // The raster engine's own format: drawing it needs no conversion frame after frame.
    return wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QtImages& QtImages::shared() {
    static QtImages images(kByteBudget);
    return images;
}

QImage QtImages::imageOf(CGImageRef image) {
    if (image == nullptr) {
        return QImage();
    }
    if (auto found = byImage_.find(image); found != byImage_.end()) {
        // A hit is drawn again soon: it moves to the front.
        entries_.splice(entries_.begin(), entries_, found->second);
        return entries_.front().converted;
    }
    QImage converted = convert(image);
    std::size_t bytes = static_cast<std::size_t>(converted.sizeInBytes()) +
                        CGImageGetBytesPerRow(image) * CGImageGetHeight(image);
    entries_.push_front(Entry{HeldImage(CGImageRetain(image), &CGImageRelease), converted, bytes});
    byImage_[image] = entries_.begin();
    bytes_ += bytes;
    evictOverBudget();
    return converted;
}

void QtImages::evictOverBudget() {
    while (bytes_ > byteBudget_ && entries_.size() > 1) {
        Entry& last = entries_.back();
        bytes_ -= last.bytes;
        byImage_.erase(last.image.get());
        entries_.pop_back();
    }
}

} // namespace zkv::qt
