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
    NSBezelStyle bezelStyle() const { return buttonCell()->bezelStyle(); }
    NSControlStateValue state() const { return buttonCell()->state(); }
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
