// The application's pop-up button face, in the style of ZKVButtonCell: a rounded bezel with a
// drop shadow and a flat grey fill, arrows at its right-hand end (two chevrons for a pop-up
// menu, an open three-point figure for a pull-down menu) and the title in the state's colour.
// Interface files name it as the cell of a pop-up button; nothing changes its palette.
#pragma once

#include "Core/Classes/CellPalette.h"
#include "platform/appkit/controls/NSPopUpButtonCell.h"

#include <memory>
#include <string>

class ZKVPopUpButtonCell final : public NSPopUpButtonCell {
public:
    static std::shared_ptr<ZKVPopUpButtonCell> initTextCellPullsDown(const std::string& title,
                                                                     bool pullsDown);
    static std::shared_ptr<ZKVPopUpButtonCell> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    // The palette: the values of ZKVButtonCell's properties of the same names.
    const std::shared_ptr<NSColor>& selectionTextActiveColor() const { return selectionTextActiveColor_; }
    const std::shared_ptr<NSColor>& selectionTextInActiveColor() const { return selectionTextInActiveColor_; }
    const std::shared_ptr<NSColor>& textColor() const { return textColor_; }
    const std::shared_ptr<NSColor>& disabledTextColor() const { return disabledTextColor_; }
    const std::shared_ptr<NSColor>& darkStrokeColor() const { return darkStrokeColor_; }
    const std::shared_ptr<NSGradient>& normarGradient() const { return normarGradient_; }
    const std::shared_ptr<NSGradient>& zkvBtnGradient() const { return zkvBtnGradient_; }
    const std::shared_ptr<NSShadow>& dropShadow() const { return dropShadow_; }

    // Bezel (when bordered), arrows, then the title; the item image is not drawn.
    void drawWithFrameInView(NSRect cellFrame, const std::shared_ptr<NSView>& controlView) override;
    // The arrows at the right-hand end of the bezel rectangle.
    void drawArrows(NSRect bezel);
    // The platform's bezel, for the cell's own control view.
    void drawBezelWithFrameInView(NSRect frame, const std::shared_ptr<NSView>& controlView) override;

private:
    friend class NSObject;
    // The eight fields take their defaults in declaration order.
    ZKVPopUpButtonCell(const std::string& title, bool pullsDown) : NSPopUpButtonCell(title, pullsDown) {}
    explicit ZKVPopUpButtonCell(const std::shared_ptr<NSCoder>& coder) : NSPopUpButtonCell(coder) {}

    // Title and arrows: transparent when disabled, else white; a highlighted cell picks by its
    // window's key status (a cell outside any window counts as in an inactive one).
    std::shared_ptr<NSColor> stateColor() const;
    // From the frame's origin and width and the height of cellSize, by control size.
    NSRect bezelRect(NSRect frame) const;
    NSRect titleRect(NSRect frame, const NSAttributedString& title) const;

    const std::shared_ptr<NSColor> selectionTextActiveColor_ = zkv::cellPalette::selectionTextActiveColor();
    const std::shared_ptr<NSColor> selectionTextInActiveColor_ =
        zkv::cellPalette::selectionTextInActiveColor();
    const std::shared_ptr<NSColor> textColor_ = zkv::cellPalette::textColor();
    const std::shared_ptr<NSColor> disabledTextColor_ = zkv::cellPalette::disabledTextColor();
    const std::shared_ptr<NSColor> darkStrokeColor_ = zkv::cellPalette::darkStrokeColor();
    const std::shared_ptr<NSGradient> normarGradient_ = zkv::cellPalette::normarGradient();
    const std::shared_ptr<NSGradient> zkvBtnGradient_ = zkv::cellPalette::zkvBtnGradient();
    const std::shared_ptr<NSShadow> dropShadow_ = zkv::cellPalette::dropShadow();
};
