// Text with attributes over ranges of it (positions in UTF-16 units): colour, font, kern and
// paragraph style are the ones the text layout reads. Measured and drawn on one line per
// line break, through the installed font backend.
//
//     auto title = NSAttributedString::initWithStringAttributes(
//         "QIRVO 2", {{NSForegroundColorAttributeName, NSColor::whiteColor()},
//                     {NSFontAttributeName, NSFont::fontWithNameSize("Helvetica-Bold", 24)}});
#pragma once

#include "platform/appkit/NSGeometry.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSRange.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view NSForegroundColorAttributeName = "NSColor";
inline constexpr std::string_view NSFontAttributeName = "NSFont";
inline constexpr std::string_view NSKernAttributeName = "NSKern";
inline constexpr std::string_view NSParagraphStyleAttributeName = "NSParagraphStyle";

using NSAttributes = std::map<std::string, std::shared_ptr<NSObject>, std::less<>>;

class NSAttributedString : public NSObject {
public:
    static std::shared_ptr<NSAttributedString> initWithStringAttributes(std::string_view string,
                                                                        NSAttributes attributes);

    std::string string() const;
    std::size_t length() const { return text_.size(); }
    // The attributes at `index` (which must be below the length) and, when asked, the range
    // over which they hold.
    NSAttributes attributesAtIndexEffectiveRange(std::size_t index, NSRange* effectiveRange) const;
    std::shared_ptr<NSObject> attributeAtIndexEffectiveRange(std::string_view name, std::size_t index,
                                                             NSRange* effectiveRange) const;
    bool isEqualToAttributedString(const NSAttributedString& other) const;

    // The size of the laid-out text in points.
    NSSize size() const;
    // In the current graphics context: lines from the rectangle's top, aligned in its width.
    void drawInRect(NSRect rect) const;

    // The text cut at every change of attributes.
    struct Run {
        std::u16string text;
        const NSAttributes* attributes;
    };
    std::vector<Run> runs() const;

protected:
    struct Span {
        std::size_t length = 0;
        NSAttributes attributes;
    };

    friend class NSObject;
    NSAttributedString(std::u16string text, NSAttributes attributes);

    // Splits spans so that one begins at `index`; returns the number of that span.
    std::size_t splitAt(std::size_t index);
    std::u16string text_;
    std::vector<Span> spans_;
};
