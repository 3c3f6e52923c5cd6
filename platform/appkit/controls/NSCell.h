// The state and drawing of a control's face, which the control draws through: title, font,
// alignment, enabled, highlighted, state, image, size class and border. A setter that changes
// something asks the control view for a redraw.
#pragma once

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSView.h"
#include "platform/appkit/nib/NSCoder.h"
#include "platform/appkit/text/NSAttributedString.h"
#include "platform/appkit/text/NSFont.h"
#include "platform/appkit/text/NSParagraphStyle.h"
#include "platform/imageio/NSImage.h"

#include <memory>
#include <string>

enum NSControlStateValue : int {
    NSControlStateValueMixed = -1,
    NSControlStateValueOff = 0,
    NSControlStateValueOn = 1,
};

enum NSControlSize : int {
    NSControlSizeRegular = 0,
    NSControlSizeSmall = 1,
    NSControlSizeMini = 2,
};

class NSCell : public NSObject {
public:
    static std::shared_ptr<NSCell> initTextCell(const std::string& title);
    static std::shared_ptr<NSCell> initImageCell(const std::shared_ptr<NSImage>& image);
    // Reads "title", "fontName" with "fontSize", "alignment", "lineBreakMode", "enabled", "state",
    // "bordered", "controlSize" and "imageName" (an image asset of the main bundle).
    static std::shared_ptr<NSCell> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    virtual std::string title() const { return title_; }
    virtual void setTitle(const std::string& title);
    std::string stringValue() const { return title(); }
    void setStringValue(const std::string& value) { setTitle(value); }
    // The interface font at 13 points until set.
    const std::shared_ptr<NSFont>& font() const { return font_; }
    NSTextAlignment alignment() const { return alignment_; }
    void setAlignment(NSTextAlignment alignment);
    // NSLineBreakByTruncatingMiddle shows a title too wide for the cell as its start and end
    // around an ellipsis.
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    NSControlStateValue state() const { return state_; }
    void setState(NSControlStateValue state);
    const std::shared_ptr<NSImage>& image() const { return image_; }
    void setImage(const std::shared_ptr<NSImage>& image);
    bool isBordered() const { return bordered_; }
    void setBordered(bool bordered);
    NSControlSize controlSize() const { return controlSize_; }
    void setControlSize(NSControlSize size);
    std::shared_ptr<NSView> controlView() const { return controlView_.lock(); }
    void setControlView(const std::shared_ptr<NSView>& view) { controlView_ = view; }

    // The size the cell needs to show its contents.
    virtual NSSize cellSize() const;
    // The whole face; by default the interior.
    virtual void drawWithFrameInView(NSRect cellFrame, const std::shared_ptr<NSView>& controlView);
    // The contents without the border; by default the title, centred vertically.
    virtual void drawInteriorWithFrameInView(NSRect cellFrame, const std::shared_ptr<NSView>& controlView);

protected:
    friend class NSObject;
    NSCell() = default;
    explicit NSCell(const std::string& title) : title_(title) {}
    explicit NSCell(const std::shared_ptr<NSImage>& image) : image_(image) {}
    explicit NSCell(const std::shared_ptr<NSCoder>& coder);
    // The text in the cell's font and alignment, and in `color` when given.
    std::shared_ptr<NSAttributedString> attributedText(const std::string& text,
                                                       const std::shared_ptr<NSColor>& color) const;
    // Asks the control view to draw again.
    void changed() const;

private:
    std::string title_;
    std::shared_ptr<NSFont> font_ = NSFont::systemFontOfSize(13);
    NSTextAlignment alignment_ = NSTextAlignmentNatural;
    NSLineBreakMode lineBreakMode_ = NSLineBreakByWordWrapping;
    bool enabled_ = true;
    bool highlighted_ = false;
    NSControlStateValue state_ = NSControlStateValueOff;
    std::shared_ptr<NSImage> image_;
    bool bordered_ = false;
    NSControlSize controlSize_ = NSControlSizeRegular;
    std::weak_ptr<NSView> controlView_;
};
