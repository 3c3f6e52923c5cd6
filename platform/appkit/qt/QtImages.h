// Core Graphics images as Qt images, converted once per image and kept while used.
#pragma once

#include "platform/cg/CGImage.h"

#include <QImage>

namespace zkv::qt {

class QtImages final {
public:
    QtImages() = delete;

    // Premultiplied RGBA; a null image for null. Main thread only.
    static QImage imageOf(CGImageRef image);
};

} // namespace zkv::qt
