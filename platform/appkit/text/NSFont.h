// A font: a face found through fontconfig at a size in points.
//
//     auto title = NSFont::fontWithNameSize("Helvetica-Bold", 24); // Nimbus Sans Bold here
#pragma once

#include "platform/appkit/Painter.h"
#include "platform/foundation/NSObject.h"

#include <memory>
#include <string>

class NSFont final : public NSObject {
public:
    // A PostScript-style name ("Helvetica-Bold") or a family name; none for an empty name, a
    // size that is not above 0, or a system without fonts.
    static std::shared_ptr<NSFont> fontWithNameSize(const std::string& name, CGFloat size);
    // The interface font (Helvetica's stand-in) at that size.
    static std::shared_ptr<NSFont> systemFontOfSize(CGFloat size);

    // The name asked for.
    const std::string& fontName() const { return fontName_; }
    // The family of the face found (a stand-in's own family name).
    const std::string& familyName() const { return descriptor_.family; }
    CGFloat pointSize() const { return descriptor_.pointSize; }
    bool isBold() const { return descriptor_.weight >= 600; }
    const zkv::FontDescriptor& descriptor() const { return descriptor_; }

private:
    friend class NSObject;
    NSFont(std::string name, zkv::FontDescriptor descriptor)
        : fontName_(std::move(name)), descriptor_(std::move(descriptor)) {}

    static std::shared_ptr<NSFont> make(const std::string& name, int weight, CGFloat size);

    std::string fontName_;
    zkv::FontDescriptor descriptor_;
};
