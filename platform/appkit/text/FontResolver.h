// Finds the installed face for a font name through fontconfig. PostScript-style names carry the
// style after the last hyphen ("Helvetica-Bold"), which fontconfig itself does not read.
#pragma once

#include "platform/appkit/Painter.h"

#include <string_view>

namespace zkv {

struct FontRequest {
    std::string family;
    int weight = 400; // 100 thin … 400 regular … 700 bold … 900 black
    bool italic = false;
};

class FontResolver final {
public:
    FontResolver() = delete;

    // "Helvetica-BoldOblique" → Helvetica, 700, italic; a name without a known style suffix is
    // a family name as it stands.
    static FontRequest parsePostScriptName(std::string_view name);
    // The best installed face; its family may be a metric-compatible stand-in (Nimbus Sans for
    // Helvetica). Empty family and file when fontconfig finds nothing at all.
    static FontDescriptor resolve(const FontRequest& request, double pointSize);

private:
    // Asks fontconfig, under its lock; the point size is left to the caller.
    static FontDescriptor match(const FontRequest& request);
};

} // namespace zkv
