/*
 * Caches blurred shadow pictures in a list ordered from most to least recently used, with a hash
 * map from key to list node. A hit moves the node to the front. A miss runs the caller's blur,
 * stores the result at the front, adds its bytes and evicts from the back.
 */
#include "platform/appkit/qt/ShadowCache.h"

#include <bit>

namespace zkv::qt {

namespace {

// Room for the shadows of a screen's bezels and buttons.
constexpr std::size_t kEntries = 64;
// 16 << 20 = 16,777,216 bytes.
constexpr std::size_t kByteBudget = 16u << 20;

} // namespace

ShadowCache& ShadowCache::shared() {
    // Built on the first call and kept until the program exits.
    static ShadowCache cache(kEntries, kByteBudget);
    return cache;
}

std::size_t ShadowCache::KeyHash::operator()(const Key& key) const {
    // Seeded with the key's length, then each double's bit pattern is mixed into the running hash
    // in turn.
    std::size_t hash = key.size();
    for (double number : key) {
        hash ^= std::bit_cast<std::uint64_t>(number) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    }
    return hash;
}

QImage ShadowCache::blurred(const QPainterPath& shape, QRgb color, double blurRadius, double pixelRatio,
                            const std::function<QImage()>& blur) {
    // The key is the colour, blur, ratio and fill rule, then type, x and y for each path element.
    // A path of 5 elements gives 4 + 15 = 19 numbers.
    Key key{static_cast<double>(color), blurRadius, pixelRatio, static_cast<double>(shape.fillRule())};
    key.reserve(key.size() + 3 * static_cast<std::size_t>(shape.elementCount()));
    for (int i = 0; i < shape.elementCount(); ++i) {
        QPainterPath::Element element = shape.elementAt(i);
        key.insert(key.end(), {static_cast<double>(element.type), element.x, element.y});
    }
    if (auto found = byKey_.find(key); found != byKey_.end()) {
        // splice relinks the node without copying it, so the iterator stored in byKey_ stays
        // valid.
        entries_.splice(entries_.begin(), entries_, found->second);
        return entries_.front().picture;
    }
    QImage picture = blur();
    ++blursMade_;
    entries_.push_front(Entry{std::move(key), picture});
    byKey_.emplace(entries_.front().key, entries_.begin());
    bytes_ += static_cast<std::size_t>(picture.sizeInBytes());
    evict();
    return picture;
}

void ShadowCache::evict() {
    // The newest entry is never evicted, even when it alone is over the byte budget.
    while (entries_.size() > 1 && (entries_.size() > maxEntries_ || bytes_ > byteBudget_)) {
        bytes_ -= static_cast<std::size_t>(entries_.back().picture.sizeInBytes());
        byKey_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

} // namespace zkv::qt
