// Font metrics from the real fonts through Qt, and the Qt font for a resolved face.
#pragma once

#include "platform/appkit/text/FontBackend.h"

#include <QFont>

class QPaintDevice;

namespace zkv::qt {

class QtFontBackend final : public FontBackend {
public:
    FontMetrics metrics(const FontDescriptor& font) override;
    double advance(std::string_view utf8, const FontDescriptor& font, double kern) override;

    // The face at its size in points, for a device of that many logical dots per inch.
    static QFont fontFor(const FontDescriptor& font, double logicalDpi, double kern);
};

} // namespace zkv::qt
