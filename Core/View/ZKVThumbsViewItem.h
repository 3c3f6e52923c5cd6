// One thumbnail of the thumbnails screen: the picture and file name the screen puts in, a frame
// that shows while the thumbnail is being selected or is selected, and a context menu (convert,
// delete) whose titles count the selected thumbnails. The item changes no record itself: its menu
// and a right press post notifications, and the screen acts on its selection.
#pragma once

#include "platform/appkit/collection/NSCollectionViewItem.h"
#include "platform/appkit/controls/NSBox.h"
#include "platform/appkit/events/NSMenu.h"
#include "platform/appkit/events/NSMenuItem.h"
#include "platform/foundation/NSNotification.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ZKVThumbsViewItem final : public NSCollectionViewItem {
public:
    static std::shared_ptr<ZKVThumbsViewItem> initWithNibNameBundle(std::optional<std::string> nibName,
                                                                    const std::shared_ptr<NSObject>& bundle);
    // How the grid makes items from the interface file "ZKVThumbsViewItem".
    static std::shared_ptr<ZKVThumbsViewItem> initWithCoder(const std::shared_ptr<NSCoder>& coder);

    // Outlet, connected by the interface file (weak): alpha 1 while shown, 0 while hidden.
    std::shared_ptr<NSBox> selectionFrame() const { return selectionFrame_.lock(); }
    void setSelectionFrame(const std::shared_ptr<NSBox>& box) { selectionFrame_ = box; }

    const std::shared_ptr<NSMenu>& iMenu() const { return iMenu_; }
    const std::shared_ptr<NSMenuItem>& deleteIMenu() const { return deleteIMenu_; }
    const std::shared_ptr<NSMenuItem>& convertIMenu() const { return convertIMenu_; }

    void viewDidLoad() override;
    // Both setters show or hide the selection frame afterwards.
    void setSelected(bool selected) override;
    void setHighlightState(NSCollectionViewItemHighlightState state) override;
    // With Control held: the menu at the click, and the grid never sees the click.
    void mouseDown(const std::shared_ptr<NSEvent>& event) override;
    // Deletes the selected thumbnails at once, without a menu.
    void rightMouseDown(const std::shared_ptr<NSEvent>& event) override;

    // "selectionObserver": the object is the number of selected thumbnails.
    void updateSelectionInfo(const std::shared_ptr<NSNotification>& notification);
    // Titles the menu for `count` selected thumbnails; delete is enabled only with a selection.
    void showSelectionCount(std::int64_t count);
    void sendDeleteNotification();
    void sendConvertNotification();
    void updateHighlight();

protected:
    const SelectorTable& selectorTable() const override;

private:
    friend class NSObject;
    using NSCollectionViewItem::NSCollectionViewItem;

    std::weak_ptr<NSBox> selectionFrame_;
    std::shared_ptr<NSMenu> iMenu_ = NSMenu::initWithTitle("");
    std::shared_ptr<NSMenuItem> deleteIMenu_ =
        NSMenuItem::initWithTitleActionKeyEquivalent("Delete selected items", "sendDeleteNotification", "");
    std::shared_ptr<NSMenuItem> convertIMenu_ =
        NSMenuItem::initWithTitleActionKeyEquivalent("Convert All items", "sendConvertNotification", "");
};
