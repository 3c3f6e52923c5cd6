#include "platform/appkit/qt/QtImages.h"

#include "platform/cg/ImagePixels.h"

#include <deque>
#include <memory>

namespace zkv::qt {

namespace {

// The last few images drawn: layers draw the same contents frame after frame.
constexpr std::size_t kCachedImages = 16;

// One reference of our own, so the address cannot be reused while the entry lives.
using HeldImage = std::unique_ptr<CGImage, decltype(&CGImageRelease)>;

struct Entry {
    HeldImage image;
    QImage converted;
};

std::deque<Entry>& cache() {
    static std::deque<Entry> entries;
    return entries;
}

QImage convert(CGImageRef image) {
    int width = static_cast<int>(CGImageGetWidth(image));
    int height = static_cast<int>(CGImageGetHeight(image));
    std::vector<std::uint8_t> rgba = zkv::cg::copyRGBA(image, zkv::cg::AlphaForm::Premultiplied);
    QImage wrapped(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888_Premultiplied);
    return wrapped.copy();
}

} // namespace

QImage QtImages::imageOf(CGImageRef image) {
    if (image == nullptr) {
        return QImage();
    }
    for (const Entry& entry : cache()) {
        if (entry.image.get() == image) {
            return entry.converted;
        }
    }
    cache().push_front(Entry{HeldImage(CGImageRetain(image), &CGImageRelease), convert(image)});
    if (cache().size() > kCachedImages) {
        cache().pop_back();
    }
    return cache().front().converted;
}

} // namespace zkv::qt
