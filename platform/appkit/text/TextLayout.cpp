/*
 * Builds the lines once, from an attributed string's runs, and measures each fragment through the
 * current font backend; size() reads the stored lines and drawInRect() places them. Each run is
 * cut at newlines into fragments carrying font, colour and kern, and each line takes its alignment
 * and line break mode from a paragraph style. Truncation is not stored: drawInRect asks fitted()
 * for each line at the rectangle's width, so size() reports untruncated widths.
 */
#include "platform/appkit/text/TextLayout.h"

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/text/FontBackend.h"
#include "platform/appkit/text/NSFont.h"
#include "platform/appkit/text/TextEncoding.h"
#include "platform/foundation/NSNumber.h"

#include <algorithm>

namespace zkv {

namespace {

// The original's default text attributes: Helvetica 12 in black. The system font is Helvetica
// and, unlike a font asked for by name, is there even when fontconfig finds no font at all.
const FontDescriptor& defaultFont() {
    // Built on first use, then reused for every fragment without a font attribute and for lines
    // that end up with no metrics.
    static const FontDescriptor font = NSFont::systemFontOfSize(12)->descriptor();
    return font;
}

template <class T> std::shared_ptr<T> attribute(const NSAttributes& attributes, std::string_view name) {
    auto found = attributes.find(name);
    // An attribute of another type counts as absent, so the caller falls back to its default.
    return found != attributes.end() ? std::dynamic_pointer_cast<T>(found->second) : nullptr;
}

// Where each character of the line starts: the fragment and the byte in its text.
struct Position {
    std::size_t fragment = 0;
    std::size_t byte = 0;
};

std::vector<Position> characterStarts(const TextLayout::Line& line) {
    std::vector<Position> starts;
    for (std::size_t f = 0; f < line.fragments.size(); ++f) {
        const std::string& text = line.fragments[f].utf8;
        for (std::size_t byte = 0; byte < text.size(); ++byte) {
            // Every byte that is not a continuation (10xxxxxx) starts a code point, so index c of
            // the result is the line's c-th character across all its fragments.
            if ((static_cast<unsigned char>(text[byte]) & 0xC0) != 0x80) {
                starts.push_back({f, byte});
            }
        }
    }
    return starts;
}

// The fragments' text from character `from` up to character `to` (exclusive), measured again.
std::vector<TextLayout::Fragment> slice(const TextLayout::Line& line, const std::vector<Position>& starts,
                                        std::size_t from, std::size_t to) {
    std::vector<TextLayout::Fragment> pieces;
    // Consecutive characters are grouped by fragment so that each piece keeps one fragment's font,
    // colour and kern.
    for (std::size_t c = from; c < to;) {
        std::size_t f = starts[c].fragment;
        std::size_t end = c;
        while (end < to && starts[end].fragment == f) {
            ++end;
        }
        const std::string& text = line.fragments[f].utf8;
        // The piece ends at the next character's byte when that character is in the same fragment;
        // otherwise it ends at the end of the fragment's text.
        std::size_t endByte =
            end < starts.size() && starts[end].fragment == f ? starts[end].byte : text.size();
        TextLayout::Fragment piece = line.fragments[f];
        piece.utf8 = text.substr(starts[c].byte, endByte - starts[c].byte);
        // The piece is measured on its own rather than given a share of the whole fragment's
        // width.
        piece.width = FontBackend::current().advance(piece.utf8, piece.font, piece.kern);
        pieces.push_back(std::move(piece));
        c = end;
    }
    return pieces;
}

double alignedX(const TextLayout::Line& line, NSRect rect) {
    // Right and centre placement use the line's measured width; a centred line wider than the
    // rectangle starts left of the rectangle's edge.
    switch (line.alignment) {
    case NSTextAlignmentRight:
        return CGRectGetMaxX(rect) - line.width;
    case NSTextAlignmentCenter:
        return rect.origin.x + (rect.size.width - line.width) / 2;
    // Left, justified and natural alignment all start at the left edge.
    default:
        return rect.origin.x;
    }
}

} // namespace

TextLayout::TextLayout(const NSAttributedString& text) {
    Line line;
    // A line may span several runs: the pending line carries over from run to run and is finished
    // only at a newline.
    for (const NSAttributedString::Run& run : text.runs()) {
        std::u16string_view rest = run.text;
        for (std::size_t breakAt = rest.find(u'\n'); breakAt != std::u16string_view::npos;
             breakAt = rest.find(u'\n')) {
            // The newline itself is dropped, and the text before it closes the current line;
            // "a\nb" gives the lines "a" and "b", and a trailing newline gives an extra empty
            // line.
            addFragment(line, rest.substr(0, breakAt), *run.attributes);
            finishLine(line);
            rest.remove_prefix(breakAt + 1);
        }
        addFragment(line, rest, *run.attributes);
    }
    // Always closes the last line, so even text with no runs yields one line.
    finishLine(line);
}

void TextLayout::addFragment(Line& line, std::u16string_view text, const NSAttributes& attributes) {
    // The style is read on every call while the line has no fragments; because empty text adds no
    // fragment, the first nonempty fragment's style is the one that stays.
    if (line.fragments.empty()) {
        std::shared_ptr<NSParagraphStyle> style =
            attribute<NSParagraphStyle>(attributes, NSParagraphStyleAttributeName);
        line.alignment = style ? style->alignment() : NSTextAlignmentNatural;
        line.lineBreakMode = style ? style->lineBreakMode() : NSLineBreakByWordWrapping;
    }
    Fragment fragment;
    std::shared_ptr<NSFont> font = attribute<NSFont>(attributes, NSFontAttributeName);
    fragment.font = font ? font->descriptor() : defaultFont();
    std::shared_ptr<NSColor> color = attribute<NSColor>(attributes, NSForegroundColorAttributeName);
    fragment.color = color ? color->rgba() : RGBA{0, 0, 0, 1};
    std::shared_ptr<NSNumber> kern = attribute<NSNumber>(attributes, NSKernAttributeName);
    fragment.kern = kern ? kern->doubleValue() : 0;
    FontMetrics metrics = FontBackend::current().metrics(fragment.font);
    // Metrics are taken before the empty check, so an empty line still gets its font's height; the
    // descender includes the leading.
    line.ascender = std::max(line.ascender, metrics.ascender);
    line.descender = std::max(line.descender, metrics.descender + metrics.leading);
    if (text.empty()) {
        return;
    }
    fragment.utf8 = utf8FromUtf16(text);
    fragment.width = FontBackend::current().advance(fragment.utf8, fragment.font, fragment.kern);
    line.width += fragment.width;
    line.fragments.push_back(std::move(fragment));
}

void TextLayout::finishLine(Line& line) {
    // A line whose metrics are still both zero, as when no fragment call reached it, gets the
    // default font's height.
    if (line.ascender == 0 && line.descender == 0) {
        FontMetrics metrics = FontBackend::current().metrics(defaultFont());
        line.ascender = metrics.ascender;
        line.descender = metrics.descender + metrics.leading;
    }
    lines_.push_back(std::move(line));
    // Resets the moved-from line so the caller goes on building into a fresh one.
    line = Line{};
}

TextLayout::Line TextLayout::fitted(const Line& line, double width) {
    // Only a middle-truncating line that is too wide changes; the empty check ensures
    // truncatedInTheMiddle sees at least one character.
    if (line.lineBreakMode != NSLineBreakByTruncatingMiddle || line.width <= width ||
        line.fragments.empty()) {
        return line;
    }
    return truncatedInTheMiddle(line, width);
}

TextLayout::Line TextLayout::truncatedInTheMiddle(const Line& line, double width) {
    const std::vector<Position> starts = characterStarts(line);
    const std::size_t count = starts.size();
    // The most characters kept, half from the start and half from the end, that fit with the
    // ellipsis; the ellipsis takes the look of the character it replaces first.
    auto build = [&](std::size_t kept) {
        // The head rounds up and the tail gets the rest: for 10 characters and kept = 5, the line
        // shows characters 0–2, the ellipsis, then characters 8–9.
        std::size_t head = (kept + 1) / 2;
        Line shown = line;
        shown.fragments = slice(line, starts, 0, head);
        // The character at index head is the first one dropped, clamped to the last character.
        Fragment ellipsis = line.fragments[starts[std::min(head, count - 1)].fragment];
        ellipsis.utf8 = "\xE2\x80\xA6"; // …
        ellipsis.width = FontBackend::current().advance(ellipsis.utf8, ellipsis.font, ellipsis.kern);
        shown.fragments.push_back(std::move(ellipsis));
        for (Fragment& piece : slice(line, starts, count - kept / 2, count)) {
            shown.fragments.push_back(std::move(piece));
        }
        // The width is summed again from the pieces, the ellipsis included.
        shown.width = 0;
        for (const Fragment& fragment : shown.fragments) {
            shown.width += fragment.width;
        }
        return shown;
    };
    // Searches for the largest kept in [0, count − 1] that fits, which relies on the width growing
    // with kept; the cap keeps at least one character hidden. When even the ellipsis alone is too
    // wide, build(0) is returned anyway.
    std::size_t low = 0;
    std::size_t high = count - 1;
    while (low < high) {
        // Rounding up lets low advance whenever middle fits; rounding down would loop forever once
        // high = low + 1.
        std::size_t middle = (low + high + 1) / 2;
        if (build(middle).width <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return build(low);
}

NSSize TextLayout::size() const {
    NSSize size = NSZeroSize;
    for (const Line& line : lines_) {
        // Uses the untruncated widths; each line's height is its ascender plus its descender.
        size.width = std::max(size.width, line.width);
        size.height += line.ascender + line.descender;
    }
    return size;
}

void TextLayout::drawInRect(NSRect rect) const {
    std::shared_ptr<NSGraphicsContext> context = NSGraphicsContext::currentContext();
    // Without a current context nothing is drawn.
    if (!context) {
        return;
    }
    bool flipped = context->isFlipped();
    // In a flipped context y grows downwards, so lines start at minY and advance by +1; otherwise
    // they start at maxY and advance by −1.
    double top = flipped ? CGRectGetMinY(rect) : CGRectGetMaxY(rect);
    double down = flipped ? 1 : -1;
    for (const Line& whole : lines_) {
        // Truncation is decided at each draw from the rectangle's width, while the stored line
        // stays whole.
        const Line line = fitted(whole, rect.size.width);
        // The baseline sits one ascender below the line's top.
        double baseline = top + down * line.ascender;
        double x = alignedX(line, rect);
        for (const Fragment& fragment : line.fragments) {
            context->painter().drawText(fragment.utf8, fragment.font, fragment.color, fragment.kern,
                                        CGPointMake(x, baseline));
            x += fragment.width;
        }
        top += down * (line.ascender + line.descender);
    }
}

} // namespace zkv
