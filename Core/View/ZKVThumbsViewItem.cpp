/*
 * Shows one record's thumbnail with a selection frame and a context menu. setSelected and
 * setHighlightState first update the base state and then run updateHighlight, which fades the
 * frame in or out according to that state. The grid's screen posts "selectionObserver" with the
 * selection size, which retitles the menu through showSelectionCount. The menu entries,
 * Control-click and right-click only post notifications carrying this item, so the screen can
 * check that the sender belongs to its own grid. viewDidLoad builds the menu and subscribes, so it
 * must run before the menu is used.
 */
#include "Core/View/ZKVThumbsViewItem.h"

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/ViewAnimator.h"
#include "platform/appkit/events/NSEvent.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"

namespace {

// "Delete selected items", "Delete 1 item", "Delete 2 items", ...
std::string countedTitle(const std::string& verb, std::int64_t count, const std::string& withoutCount) {
    // Zero or a negative count gives the fallback; 1 gives "Delete 1 item" and 3 "Delete 3 items".
    if (count <= 0) {
        return withoutCount;
    }
    return verb + " " + std::to_string(count) + (count == 1 ? " item" : " items");
}

} // namespace

std::shared_ptr<ZKVThumbsViewItem>
ZKVThumbsViewItem::initWithNibNameBundle(std::optional<std::string> nibName,
                                         const std::shared_ptr<NSObject>& bundle) {
    return construct<ZKVThumbsViewItem>(std::move(nibName), bundle);
}

std::shared_ptr<ZKVThumbsViewItem> ZKVThumbsViewItem::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    return construct<ZKVThumbsViewItem>(coder);
}

const SelectorTable& ZKVThumbsViewItem::selectorTable() const {
    using I = ZKVThumbsViewItem;
    static const SelectorTable table = SelectorTable::of<I>(
        NSCollectionViewItem::selectorTable(), {
                                                   {"updateSelectionInfo", &I::updateSelectionInfo},
                                                   {"sendDeleteNotification", &I::sendDeleteNotification},
                                                   {"sendConvertNotification", &I::sendConvertNotification},
                                               });
    return table;
}

void ZKVThumbsViewItem::viewDidLoad() {
    NSCollectionViewItem::viewDidLoad();
    // Each entry shows its own enabled flag.
    iMenu_->setAutoenablesItems(false);
    iMenu_->addItem(convertIMenu_);
    iMenu_->addItem(NSMenuItem::separatorItem());
    iMenu_->addItem(deleteIMenu_);
    // Delete stays off until a selection count above zero arrives; convert is always available.
    deleteIMenu_->setEnabled(false);
    // The items target the item itself, so their actions reach sendDeleteNotification and
    // sendConvertNotification through selectorTable.
    deleteIMenu_->setTarget(shared_from_this());
    convertIMenu_->setEnabled(true);
    convertIMenu_->setTarget(shared_from_this());
    selectionFrame()->animator()->setAlphaValue(0);
    NSNotificationCenter::defaultCenter()->addObserverSelectorNameObject(
        shared_from_this(), "updateSelectionInfo", "selectionObserver", nullptr);
}

void ZKVThumbsViewItem::setSelected(bool selected) {
    // The base is updated first, so that updateHighlight reads the new state.
    NSCollectionViewItem::setSelected(selected);
    updateHighlight();
}

void ZKVThumbsViewItem::setHighlightState(NSCollectionViewItemHighlightState state) {
    NSCollectionViewItem::setHighlightState(state);
    updateHighlight();
}

void ZKVThumbsViewItem::updateHighlight() {
    std::shared_ptr<NSBox> frame = selectionFrame();
    // Before the outlet is connected there is no frame, and the call does nothing.
    if (!frame) {
        return;
    }
    switch (highlightState()) {
    case NSCollectionViewItemHighlightForSelection:
        frame->animator()->setAlphaValue(1.0);
        break;
    case NSCollectionViewItemHighlightNone:
    case NSCollectionViewItemHighlightForDeselection:
        // A selected item keeps its frame when the highlight ends.
        if (!selected()) {
            frame->animator()->setAlphaValue(0.0);
        }
        break;
    case NSCollectionViewItemHighlightAsDropTarget:
        // A drop-target highlight leaves the frame as it was.
        break;
    }
}

void ZKVThumbsViewItem::mouseDown(const std::shared_ptr<NSEvent>& event) {
    if ((event->modifierFlags() & NSEventModifierFlagControl) == 0) {
        // A plain click goes to the base, which lets the grid select.
        NSCollectionViewItem::mouseDown(event);
        return;
    }
    std::shared_ptr<NSWindow> window = event->window();
    // The click is converted from the window's content view into the item's view; without a
    // window, the point is taken as it is in window coordinates.
    std::shared_ptr<NSView> from = window ? window->contentView() : nullptr;
    NSPoint location = view()->convertPointFromView(event->locationInWindow(), from);
    iMenu_->popUpMenuPositioningItemAtLocationInView(nullptr, location, view());
}

void ZKVThumbsViewItem::rightMouseDown(const std::shared_ptr<NSEvent>&) {
    // Posts at once, so the screen deletes its whole current selection, not only this item.
    sendDeleteNotification();
}

void ZKVThumbsViewItem::updateSelectionInfo(const std::shared_ptr<NSNotification>& notification) {
    // An object that is not a number is ignored and the titles stay.
    if (auto count = std::dynamic_pointer_cast<NSNumber>(notification ? notification->object() : nullptr)) {
        showSelectionCount(count->integerValue());
    }
}

void ZKVThumbsViewItem::showSelectionCount(std::int64_t count) {
    deleteIMenu_->setTitle(countedTitle("Delete", count, "Delete selected items"));
    convertIMenu_->setTitle(countedTitle("Convert", count, "Convert All items"));
    deleteIMenu_->setEnabled(count > 0);
}

void ZKVThumbsViewItem::sendDeleteNotification() {
    // The item itself is the object, which is what the screen's sender check compares against its
    // grid.
    NSNotificationCenter::defaultCenter()->postNotificationNameObject("deleteItemFromCollection",
                                                                      shared_from_this());
}

void ZKVThumbsViewItem::sendConvertNotification() {
    NSNotificationCenter::defaultCenter()->postNotificationNameObject("convertItemFromCollection",
                                                                      shared_from_this());
}
