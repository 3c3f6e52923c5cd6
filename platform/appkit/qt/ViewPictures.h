// What views drew: a view's drawRect output, kept as a picture of its bounds in device pixels
// and shown from there until the view is marked for display or its size or scale on the
// device changes, as AppKit keeps what a layer-backed view drew. A view that drew nothing
// keeps no picture.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/appkit/qt/ObjectCache.h"

#include <QImage>
#include <QTransform>
#include <cstdint>

namespace zkv::qt {

struct ViewPicture {
    std::uint64_t revision = 0;
    QTransform scale; // the view's scale and turn on the device when it drew, without the move
    QSize pixels;     // invalid until the view has drawn
    QImage image;     // null when the view drew nothing
};

class ViewPictures final : public ObjectCache<NSView, ViewPicture> {
public:
    // What the pictures hold.
    std::size_t bytes() const;
};

} // namespace zkv::qt
