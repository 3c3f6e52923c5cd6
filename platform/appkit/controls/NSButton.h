// A push button over an NSButtonCell (or a subclass named in the interface file). Releasing
// inside turns its state when the cell shows state, then sends the action.
#pragma once

#include "platform/appkit/controls/NSButtonCell.h"
#include "platform/appkit/controls/NSControl.h"

class NSButton : public NSControl {
public:
    static std::shared_ptr<NSButton> initWithFrame(NSRect frame);
    // The view keys, and the cell's: a "cell" object, or NSButtonCell's keys on the button itself.
    static std::shared_ptr<NSButton> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    std::shared_ptr<NSButtonCell> buttonCell() const {
        return std::static_pointer_cast<NSButtonCell>(cell());
    }

    std::string title() const { return buttonCell()->title(); }
    void setTitle(const std::string& title) { buttonCell()->setTitle(title); }
    std::shared_ptr<NSAttributedString> attributedTitle() const { return buttonCell()->attributedTitle(); }
    void setAttributedTitle(const std::shared_ptr<NSAttributedString>& title) {
        buttonCell()->setAttributedTitle(title);
    }
    const std::string& alternateTitle() const { return buttonCell()->alternateTitle(); }
    void setAlternateTitle(const std::string& title) { buttonCell()->setAlternateTitle(title); }
    const std::shared_ptr<NSImage>& image() const { return buttonCell()->image(); }
    void setImage(const std::shared_ptr<NSImage>& image) { buttonCell()->setImage(image); }
    const std::shared_ptr<NSImage>& alternateImage() const { return buttonCell()->alternateImage(); }
    void setAlternateImage(const std::shared_ptr<NSImage>& image) { buttonCell()->setAlternateImage(image); }
    NSCellImagePosition imagePosition() const { return buttonCell()->imagePosition(); }
    void setImagePosition(NSCellImagePosition position) { buttonCell()->setImagePosition(position); }
    NSBezelStyle bezelStyle() const { return buttonCell()->bezelStyle(); }
    void setBezelStyle(NSBezelStyle style) { buttonCell()->setBezelStyle(style); }
    bool isBordered() const { return buttonCell()->isBordered(); }
    void setBordered(bool bordered) { buttonCell()->setBordered(bordered); }
    NSControlStateValue state() const { return buttonCell()->state(); }
    void setState(NSControlStateValue state) { buttonCell()->setState(state); }
    void setButtonType(NSButtonType type) { buttonCell()->setButtonType(type); }
    bool isHighlighted() const { return buttonCell()->isHighlighted(); }

    // As if pressed and released inside.
    void performClick(const std::shared_ptr<NSObject>& sender);

protected:
    friend class NSObject;
    explicit NSButton(NSRect frame) : NSButton(frame, NSButtonCell::initTextCell("")) {}
    explicit NSButton(const std::shared_ptr<NSCoder>& coder)
        : NSButton(coder, cellFromCoder<NSButtonCell>(coder)) {}
    NSButton(NSRect frame, std::shared_ptr<NSButtonCell> cell) : NSControl(frame, std::move(cell)) {}
    NSButton(const std::shared_ptr<NSCoder>& coder, std::shared_ptr<NSButtonCell> cell)
        : NSControl(coder, std::move(cell)) {}

    void clickedInside() override;
};
