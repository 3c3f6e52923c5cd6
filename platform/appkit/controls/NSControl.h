// A view that shows a cell and sends an action by name to its target. Pressing highlights the
// cell while the pointer stays inside; releasing inside sends the action. Flipped, as the
// original's controls are.
#pragma once

#include "platform/appkit/NSView.h"
#include "platform/appkit/controls/NSCell.h"

#include <memory>
#include <string>

class NSControl : public NSView {
public:
    const std::shared_ptr<NSCell>& cell() const { return cell_; }
    // The cell's controlView becomes this control.
    void setCell(const std::shared_ptr<NSCell>& cell);

    std::shared_ptr<NSObject> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<NSObject>& target) { target_ = target; }
    // The selector name; empty for none.
    const std::string& action() const { return action_; }
    void setAction(const std::string& action) { action_ = action; }
    // Performs `action` on `target` with this control as the argument, or on the first responder
    // of the chain from this control that answers it when there is no target.
    bool sendActionTo(const std::string& action, const std::shared_ptr<NSObject>& target);

    bool isEnabled() const { return cell_->isEnabled(); }
    void setEnabled(bool enabled) { cell_->setEnabled(enabled); }
    std::string stringValue() const { return cell_->stringValue(); }
    void setStringValue(const std::string& value) { cell_->setStringValue(value); }
    const std::shared_ptr<NSFont>& font() const { return cell_->font(); }
    NSTextAlignment alignment() const { return cell_->alignment(); }
    NSLineBreakMode lineBreakMode() const { return cell_->lineBreakMode(); }

    bool isFlipped() const override { return true; }
    void drawRect(NSRect dirtyRect) override;

    void mouseDown(const std::shared_ptr<NSEvent>& event) override;
    void mouseDragged(const std::shared_ptr<NSEvent>& event) override;
    void mouseUp(const std::shared_ptr<NSEvent>& event) override;

protected:
    friend class NSObject;
    NSControl(NSRect frame, std::shared_ptr<NSCell> cell);
    // The view's archive keys, with the cell given.
    NSControl(const std::shared_ptr<NSCoder>& coder, std::shared_ptr<NSCell> cell);
    // Joins the cell to the control.
    void didInit() override;

    // Whether the file's "cell", if it gives one, is of class Cell: a control refuses an archive
    // whose cell is of another class.
    template <class Cell> static bool archivedCellFits(const NSCoder& coder) {
        return !coder.containsValueForKey("cell") ||
               std::dynamic_pointer_cast<Cell>(coder.decodeObjectForKey("cell")) != nullptr;
    }
    // The cell under "cell" when the file gives one of class Cell, else one made by Cell from the
    // control's own archive.
    template <class Cell> static std::shared_ptr<Cell> cellFromCoder(const std::shared_ptr<NSCoder>& coder) {
        if (auto cell = std::dynamic_pointer_cast<Cell>(coder->decodeObjectForKey("cell"))) {
            return cell;
        }
        return Cell::initWithCoder(coder);
    }
    void adoptCell();
    // Sent when the press ends inside the control; by default sends the action.
    virtual void clickedInside();

private:
    bool containsEvent(const NSEvent& event) const;

    std::shared_ptr<NSCell> cell_;
    std::weak_ptr<NSObject> target_;
    std::string action_;
    bool tracking_ = false;
};
