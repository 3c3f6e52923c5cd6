// The thumbnails screen: the processed photos on a grid of one section, where the user picks the
// output format, deletes photos, converts all or the selected ones, or goes back to an empty
// conversion screen. Its items talk to it only through the notification centre; it acts on its
// grid's selection, not on the item that posted.
#pragma once

#include "Core/View/ZKVBaseViewController.h"
#include "platform/appkit/collection/NSCollectionView.h"
#include "platform/appkit/controls/NSButton.h"
#include "platform/appkit/controls/NSPopUpButton.h"
#include "platform/appkit/controls/NSTextField.h"
#include "platform/foundation/NSNotification.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZKVThumbsViewController final : public ZKVBaseViewController,
                                      public NSCollectionViewDataSource,
                                      public NSCollectionViewDelegate {
public:
    static std::shared_ptr<ZKVThumbsViewController> init(std::string nibName,
                                                         std::optional<ZKVDataList> images);
    // Made only in code: stops the program.
    [[noreturn]] static std::shared_ptr<ZKVThumbsViewController>
    initWithCoder(const std::shared_ptr<NSCoder>& coder);

    // Outlets, connected by the interface file (weak).
    std::shared_ptr<NSCollectionView> colView() const { return colView_.lock(); }
    void setColView(const std::shared_ptr<NSCollectionView>& view) { colView_ = view; }
    std::shared_ptr<NSButton> backBtn() const { return backBtn_.lock(); }
    void setBackBtn(const std::shared_ptr<NSButton>& button) { backBtn_ = button; }
    std::shared_ptr<NSTextField> quantityLabel() const { return quantityLabel_.lock(); }
    void setQuantityLabel(const std::shared_ptr<NSTextField>& field) { quantityLabel_ = field; }
    std::shared_ptr<NSButton> convertBtn() const { return convertBtn_.lock(); }
    void setConvertBtn(const std::shared_ptr<NSButton>& button) { convertBtn_ = button; }
    std::shared_ptr<NSPopUpButton> formatSelection() const { return formatSelection_.lock(); }
    void setFormatSelection(const std::shared_ptr<NSPopUpButton>& popUp) { formatSelection_ = popUp; }

    // The format pop-up's titles, in order.
    const std::vector<std::string>& allowedSaveFormats() const { return allowedSaveFormats_; }

    void viewDidLoad() override;

    // The grid's data source and delegate.
    std::int64_t collectionViewNumberOfItemsInSection(const std::shared_ptr<NSCollectionView>& collectionView,
                                                      std::int64_t section) override;
    std::shared_ptr<NSCollectionViewItem>
    collectionViewItemForRepresentedObjectAtIndexPath(const std::shared_ptr<NSCollectionView>& collectionView,
                                                      const NSIndexPath& indexPath) override;
    void
    collectionViewDidChangeItemsAtIndexPathsToHighlightState(const std::shared_ptr<NSCollectionView>&,
                                                             const NSIndexPathSet&,
                                                             NSCollectionViewItemHighlightState) override;
    void collectionViewDidDeselectItemsAtIndexPaths(const std::shared_ptr<NSCollectionView>& collectionView,
                                                    const NSIndexPathSet& indexPaths) override;
    void collectionViewDidSelectItemsAtIndexPaths(const std::shared_ptr<NSCollectionView>& collectionView,
                                                  const NSIndexPathSet& indexPaths) override;

    // "deleteItemFromCollection" and "convertItemFromCollection", posted by an item.
    void deleteFromCollection(const std::shared_ptr<NSNotification>& notification);
    void convertFromCollection(const std::shared_ptr<NSNotification>& notification);
    // The buttons' actions.
    void backBtnAction();
    void convertBtnAction();
    // Posts "selectionObserver" with the size of the whole selection.
    void postSelectionCount();

protected:
    const SelectorTable& selectorTable() const override;

private:
    friend class NSObject;
    using ZKVBaseViewController::ZKVBaseViewController;

    // Whether a notification comes from one of this screen's thumbnails, or from no thumbnail.
    bool isOwnSender(const std::shared_ptr<NSNotification>& notification) const;
    std::size_t recordCount() const { return imagesData() ? imagesData()->size() : 0; }
    void showQuantity();

    std::weak_ptr<NSCollectionView> colView_;
    std::weak_ptr<NSButton> backBtn_;
    std::weak_ptr<NSTextField> quantityLabel_;
    std::weak_ptr<NSButton> convertBtn_;
    std::weak_ptr<NSPopUpButton> formatSelection_;
    std::vector<std::string> allowedSaveFormats_{"JPEG", "PNG"};
};
