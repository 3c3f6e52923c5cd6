// The cell of a push button: bezel, title (or the alternate title), image (or the alternate
// image) at its image position, and how pressing and the state show (highlightsBy,
// showsStateBy). Subclasses that draw their own face override drawWithFrameInView and call
// back into drawTitleWithFrameInView, drawImageWithFrameInView and drawBezelWithFrameInView.
#pragma once

#include "platform/appkit/controls/NSCell.h"

using NSCellStyleMask = int;
inline constexpr NSCellStyleMask NSNoCellMask = 0;
inline constexpr NSCellStyleMask NSContentsCellMask = 1;
inline constexpr NSCellStyleMask NSPushInCellMask = 2;
inline constexpr NSCellStyleMask NSChangeGrayCellMask = 4;
inline constexpr NSCellStyleMask NSChangeBackgroundCellMask = 8;

enum NSCellImagePosition : int {
    NSNoImage = 0,
    NSImageOnly = 1,
    NSImageLeft = 2,
    NSImageRight = 3,
    NSImageBelow = 4,
    NSImageAbove = 5,
    NSImageOverlaps = 6,
};

enum NSBezelStyle : int {
    NSBezelStyleRounded = 1,
    NSBezelStyleRegularSquare = 2,
    NSBezelStyleTexturedSquare = 8,
    NSBezelStyleTexturedRounded = 11,
};

enum NSButtonType : int {
    NSButtonTypeMomentaryLight = 0,
    NSButtonTypePushOnPushOff = 1,
    NSButtonTypeToggle = 2,
    NSButtonTypeSwitch = 3,
    NSButtonTypeRadio = 4,
    NSButtonTypeMomentaryChange = 5,
    NSButtonTypeOnOff = 6,
    NSButtonTypeMomentaryPushIn = 7,
};

class NSButtonCell : public NSCell {
public:
    static std::shared_ptr<NSButtonCell> initTextCell(const std::string& title);
    static std::shared_ptr<NSButtonCell> initImageCell(const std::shared_ptr<NSImage>& image);
    // NSCell's keys and "alternateTitle", "alternateImageName", "imagePosition", "bezelStyle",
    // "buttonType" (sets both masks), then "highlightsBy" and "showsStateBy".
    static std::shared_ptr<NSButtonCell> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    void setTitle(const std::string& title) override;
    // The title in the cell's font and alignment, unless one was set.
    std::shared_ptr<NSAttributedString> attributedTitle() const;
    void setAttributedTitle(const std::shared_ptr<NSAttributedString>& title);
    const std::string& alternateTitle() const { return alternateTitle_; }
    void setAlternateTitle(const std::string& title);
    const std::shared_ptr<NSImage>& alternateImage() const { return alternateImage_; }
    void setAlternateImage(const std::shared_ptr<NSImage>& image);
    NSCellImagePosition imagePosition() const { return imagePosition_; }
    void setImagePosition(NSCellImagePosition position);
    NSBezelStyle bezelStyle() const { return bezelStyle_; }
    NSCellStyleMask highlightsBy() const { return highlightsBy_; }
    void setHighlightsBy(NSCellStyleMask mask);
    NSCellStyleMask showsStateBy() const { return showsStateBy_; }
    void setShowsStateBy(NSCellStyleMask mask);
    void setButtonType(NSButtonType type);

    NSSize cellSize() const override;
    // Bezel when bordered, then image and title by the image position.
    void drawWithFrameInView(NSRect cellFrame, const std::shared_ptr<NSView>& controlView) override;
    // Draws `title` centred vertically in the frame (horizontally by its own alignment); returns
    // the rectangle the text takes.
    virtual NSRect drawTitleWithFrameInView(const std::shared_ptr<NSAttributedString>& title, NSRect frame,
                                            const std::shared_ptr<NSView>& controlView);
    // Draws the image at its size, centred in the frame.
    virtual void drawImageWithFrameInView(const std::shared_ptr<NSImage>& image, NSRect frame,
                                          const std::shared_ptr<NSView>& controlView);
    virtual void drawBezelWithFrameInView(NSRect frame, const std::shared_ptr<NSView>& controlView);

protected:
    friend class NSObject;
    NSButtonCell() : NSButtonCell(std::string()) {}
    explicit NSButtonCell(const std::string& title);
    explicit NSButtonCell(const std::shared_ptr<NSImage>& image);
    explicit NSButtonCell(const std::shared_ptr<NSCoder>& coder);

private:
    std::shared_ptr<NSAttributedString> attributedTitle_;
    std::string alternateTitle_;
    std::shared_ptr<NSImage> alternateImage_;
    NSCellImagePosition imagePosition_ = NSNoImage;
    NSBezelStyle bezelStyle_ = NSBezelStyleRounded;
    NSCellStyleMask highlightsBy_ = NSPushInCellMask | NSChangeGrayCellMask;
    NSCellStyleMask showsStateBy_ = NSNoCellMask;
};
