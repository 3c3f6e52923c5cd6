// The application's push-button face: a rounded grey bezel with a soft shadow under its border,
// a fill that follows the button's state, a white title and an optional image. Interface files
// name it as a button's cell and may set its four settable colours and width by key:
//
//     NSButton convertBtn
//         cell: ZKVButtonCell
//             title = "Convert"
//             bezelStyle = 11
//             borderColor = "0.3 0.3 0.3"
//
// Only the textured bezel styles (8 and 11) are drawn; a button of any other style shows nothing.
#pragma once

#include "Core/Classes/CellPalette.h"
#include "platform/appkit/controls/NSButtonCell.h"

#include <memory>
#include <string>

class ZKVButtonCell final : public NSButtonCell {
public:
    static std::shared_ptr<ZKVButtonCell> initTextCell(const std::string& text);
    static std::shared_ptr<ZKVButtonCell> initImageCell(const std::shared_ptr<NSImage>& image);
    // NSButtonCell's keys, then "textColor", "buttonColor", "borderWidth" and "borderColor".
    static std::shared_ptr<ZKVButtonCell> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    // The settable part of the palette. None of them may be absent; setting one does not redraw.
    const std::shared_ptr<NSColor>& textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<NSColor> color) {
        textColor_ = std::move(color);
        changed();
    }
    const std::shared_ptr<NSColor>& buttonColor() const { return buttonColor_; }
    void setButtonColor(std::shared_ptr<NSColor> color) {
        buttonColor_ = std::move(color);
        changed();
    }
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat width) {
        borderWidth_ = width;
        changed();
    }
    const std::shared_ptr<NSColor>& borderColor() const { return borderColor_; }
    void setBorderColor(std::shared_ptr<NSColor> color) {
        borderColor_ = std::move(color);
        changed();
    }

    // The constant part, fixed by the initialiser.
    const std::shared_ptr<NSColor>& selectionTextActiveColor() const { return selectionTextActiveColor_; }
    const std::shared_ptr<NSColor>& selectionTextInActiveColor() const { return selectionTextInActiveColor_; }
    const std::shared_ptr<NSColor>& disabledTextColor() const { return disabledTextColor_; }
    const std::shared_ptr<NSColor>& strokeColor() const { return strokeColor_; }
    const std::shared_ptr<NSColor>& darkStrokeColor() const { return darkStrokeColor_; }
    const std::shared_ptr<NSGradient>& pushedGradien() const { return pushedGradien_; }
    const std::shared_ptr<NSGradient>& hightlightGradien() const { return hightlightGradien_; }
    const std::shared_ptr<NSGradient>& normarGradient() const { return normarGradient_; }
    const std::shared_ptr<NSGradient>& zkvBtnGradient() const { return zkvBtnGradient_; }
    const std::shared_ptr<NSShadow>& dropShadow() const { return dropShadow_; }

    // The button for bezel styles 8 and 11, nothing for the others.
    void drawWithFrameInView(NSRect cellFrame, const std::shared_ptr<NSView>& controlView) override;
    // Bezel, shadowed border, fill, border again, title, then image, for the control view.
    void drawButton(NSRect frame);
    // Draws the cell's title (or alternate title) in its state's colour; `title` is not used.
    // Returns the rectangle given to the text, also when there is no text.
    NSRect drawTitleWithFrameInView(const std::shared_ptr<NSAttributedString>& title, NSRect frame,
                                    const std::shared_ptr<NSView>& controlView) override;
    // Draws the image (or alternate image) at its own size by the image position, over the face.
    void drawImageWithFrameInView(const std::shared_ptr<NSImage>& image, NSRect frame,
                                  const std::shared_ptr<NSView>& controlView) override;

private:
    friend class NSObject;
    // The fourteen fields take their defaults in declaration order; the coder's values for the
    // four settable ones then replace them.
    explicit ZKVButtonCell(const std::string& text);
    explicit ZKVButtonCell(const std::shared_ptr<NSImage>& image);
    explicit ZKVButtonCell(const std::shared_ptr<NSCoder>& coder);

    // Whether the masks and the press or state call for the alternate title and image.
    bool showsAlternate() const;
    // None when the flat fill's gradient cannot be made.
    std::shared_ptr<NSGradient> fill() const;
    void strokeBorder(NSBezierPath& path) const;

    std::shared_ptr<NSColor> textColor_ = zkv::cellPalette::textColor();
    std::shared_ptr<NSColor> buttonColor_ = zkv::cellPalette::buttonColor();
    CGFloat borderWidth_ = zkv::cellPalette::borderWidth();
    std::shared_ptr<NSColor> borderColor_ = zkv::cellPalette::borderColor();
    const std::shared_ptr<NSColor> selectionTextActiveColor_ = zkv::cellPalette::selectionTextActiveColor();
    const std::shared_ptr<NSColor> selectionTextInActiveColor_ =
        zkv::cellPalette::selectionTextInActiveColor();
    const std::shared_ptr<NSColor> disabledTextColor_ = zkv::cellPalette::disabledTextColor();
    const std::shared_ptr<NSColor> strokeColor_ = zkv::cellPalette::strokeColor();
    const std::shared_ptr<NSColor> darkStrokeColor_ = zkv::cellPalette::darkStrokeColor();
    const std::shared_ptr<NSGradient> pushedGradien_ = zkv::cellPalette::pushedGradien();
    const std::shared_ptr<NSGradient> hightlightGradien_ = zkv::cellPalette::hightlightGradien();
    const std::shared_ptr<NSGradient> normarGradient_ = zkv::cellPalette::normarGradient();
    const std::shared_ptr<NSGradient> zkvBtnGradient_ = zkv::cellPalette::zkvBtnGradient();
    const std::shared_ptr<NSShadow> dropShadow_ = zkv::cellPalette::dropShadow();
};
