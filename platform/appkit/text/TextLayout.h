// Lays attributed text out for measuring and drawing: one line per line break (no wrapping),
// each line a row of runs of one font, colour and kern, aligned by its paragraph style. A line
// that truncates in the middle and is too wide for the rectangle it is drawn in shows its start
// and its end around an ellipsis ("IMG_20…1234.HEIC").
#pragma once

#include "platform/appkit/Painter.h"
#include "platform/appkit/text/NSAttributedString.h"
#include "platform/appkit/text/NSParagraphStyle.h"

#include <string>
#include <vector>

namespace zkv {

class TextLayout final {
public:
    explicit TextLayout(const NSAttributedString& text);

    NSSize size() const;
    // In the current graphics context; lines run down from the rectangle's top edge (its
    // maximum y unless the context is flipped).
    void drawInRect(NSRect rect) const;

    struct Fragment {
        std::string utf8;
        FontDescriptor font;
        RGBA color;
        double kern = 0;
        double width = 0;
    };
    struct Line {
        std::vector<Fragment> fragments;
        double width = 0;
        double ascender = 0;
        double descender = 0;
        NSTextAlignment alignment = NSTextAlignmentNatural;
        NSLineBreakMode lineBreakMode = NSLineBreakByWordWrapping;
    };
    const std::vector<Line>& lines() const { return lines_; }
    // The line as drawn in a rectangle `width` wide.
    static Line fitted(const Line& line, double width);

private:
    void addFragment(Line& line, std::u16string_view text, const NSAttributes& attributes);
    void finishLine(Line& line);
    static Line truncatedInTheMiddle(const Line& line, double width);

    std::vector<Line> lines_;
};

} // namespace zkv
