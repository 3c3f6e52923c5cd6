// The blurred shadows of the last shapes drawn with one: a bezel or a button casts the same
// shadow frame after frame, and blurring it is most of its drawing. Keyed by the shape where it
// lands on the surface, the colour, the blur and the pixel ratio; the least recently used go
// first, within a count and a budget of bytes.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

namespace zkv::qt {

class ShadowCache final {
public:
    // The window layer's. Main thread only.
    static ShadowCache& shared();

    ShadowCache(std::size_t maxEntries, std::size_t byteBudget)
        : maxEntries_(maxEntries), byteBudget_(byteBudget) {}

    // The blurred picture of `shape` (in surface coordinates) with these properties: the one made
    // before, or what `blur` makes now.
    QImage blurred(const QPainterPath& shape, QRgb color, double blurRadius, double pixelRatio,
                   const std::function<QImage()>& blur);

    // How many pictures `blur` has made.
    std::size_t blursMade() const { return blursMade_; }
    std::size_t size() const { return entries_.size(); }

private:
    using Key = std::vector<double>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        Key key;
        QImage picture;
    };

    void evict();

    const std::size_t maxEntries_;
    const std::size_t byteBudget_;
    std::size_t bytes_ = 0;
    std::size_t blursMade_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> byKey_;
};

} // namespace zkv::qt
