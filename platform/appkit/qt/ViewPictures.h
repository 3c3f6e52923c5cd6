// What views drew: a view's drawRect output, kept as a picture of its bounds in device pixels
// and shown from there until the view is marked for display or its size or scale on the
// device changes, as AppKit keeps what a layer-backed view drew. A view that drew nothing
// keeps no picture.
#pragma once

#include "platform/appkit/NSView.h"

#include <QImage>
#include <QTransform>
#include <cstdint>
#include <map>
#include <memory>

namespace zkv::qt {

class ViewPictures final {
public:
    struct Entry {
        std::weak_ptr<NSView> view;
        bool drawn = false; // whether the entry holds what the view drew
        std::uint64_t revision = 0;
        QTransform scale; // the view's scale and turn on the device when it drew, without the move
        QSize pixels;
        QImage image; // null when the view drew nothing
    };

    // The entry of a view, empty the first time.
    Entry& entryFor(NSView& view);
    // Forgets the views that no longer exist.
    void dropReleased();
    std::size_t size() const { return entries_.size(); }
    // What the pictures hold.
    std::size_t bytes() const;

private:
    std::map<const NSView*, Entry> entries_;
};

} // namespace zkv::qt
