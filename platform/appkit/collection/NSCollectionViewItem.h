// One item of a collection view: a view controller whose view shows one represented object,
// with optional image view and text field outlets, and the selection and highlight state that
// the collection view sets.
#pragma once

#include "platform/appkit/NSViewController.h"
#include "platform/appkit/controls/NSImageView.h"
#include "platform/appkit/controls/NSTextField.h"

#include <memory>
#include <string>

// How an item is highlighted while the mouse is down or a drag hovers.
enum NSCollectionViewItemHighlightState : int {
    NSCollectionViewItemHighlightNone = 0,
    NSCollectionViewItemHighlightForSelection = 1,
    NSCollectionViewItemHighlightForDeselection = 2,
    NSCollectionViewItemHighlightAsDropTarget = 3,
};

// The name under which a collection view knows an item's interface file.
using NSUserInterfaceItemIdentifier = std::string;

class NSCollectionViewItem : public NSViewController {
public:
    static std::shared_ptr<NSCollectionViewItem>
    initWithNibNameBundle(std::optional<std::string> nibName, const std::shared_ptr<NSObject>& bundle);
    // Reads "nibName" like any view controller.
    static std::shared_ptr<NSCollectionViewItem> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    std::shared_ptr<NSImageView> imageView() const { return imageView_.lock(); }
    void setImageView(const std::shared_ptr<NSImageView>& view) { imageView_ = view; }
    std::shared_ptr<NSTextField> textField() const { return textField_.lock(); }
    void setTextField(const std::shared_ptr<NSTextField>& field) { textField_ = field; }

    virtual bool selected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    virtual NSCollectionViewItemHighlightState highlightState() const { return highlightState_; }
    virtual void setHighlightState(NSCollectionViewItemHighlightState state) { highlightState_ = state; }

protected:
    friend class NSObject;
    using NSViewController::NSViewController;

private:
    std::weak_ptr<NSImageView> imageView_;
    std::weak_ptr<NSTextField> textField_;
    bool selected_ = false;
    NSCollectionViewItemHighlightState highlightState_ = NSCollectionViewItemHighlightNone;
};
