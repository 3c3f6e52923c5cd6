// Font metrics for text measuring. The window layer installs one that asks the real fonts;
// headless the fallback estimates them from the point size (widths of about half an em).
#pragma once

#include "platform/appkit/Painter.h"

#include <memory>
#include <string_view>

namespace zkv {

struct FontMetrics {
    double ascender = 0;  // above the baseline
    double descender = 0; // below the baseline, positive
    double leading = 0;   // extra space between lines
};

class FontBackend {
public:
    virtual ~FontBackend() = default;

    virtual FontMetrics metrics(const FontDescriptor& font) = 0;
    // The advance of the text on one line, `kern` added after every character.
    virtual double advance(std::string_view utf8, const FontDescriptor& font, double kern) = 0;

    // Main thread only; none brings back the estimating fallback.
    static void install(std::unique_ptr<FontBackend> backend);
    static FontBackend& current();
};

} // namespace zkv
