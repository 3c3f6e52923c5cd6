/*
 * Fills a one-section grid with one thumbnail per record of the screen's list, and keeps the count
 * label, the items' menu titles and the list in step with the grid's selection. Thumbnails ask for
 * deletion or conversion by notification. The screen checks that the sender sits in its own grid,
 * then works on the whole selection, drops records through letGo so that their thumbnail files go
 * too, and hands what remains to a conversion screen through the router. viewDidLoad must run
 * first: it registers the item nib, becomes the grid's delegate and data source, wires the buttons
 * and subscribes to the two item notifications.
 */
#include "Core/View/ZKVThumbsViewController.h"

#include "Core/Classes/QuartzPath.h"
#include "Core/Classes/ZKVRouter.h"
#include "Core/Conversion/OutputFormat.h"
#include "Core/Conversion/ThumbnailFiles.h"
#include "Core/View/ZKVCircleViewController.h"
#include "Core/View/ZKVThumbsViewItem.h"
#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/nib/NSNib.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSNumber.h"
#include "platform/imageio/NSImage.h"
#include "platform/quartzcore/CAShapeLayer.h"

#include <algorithm>
#include <functional>
#include <iostream>

namespace {

// One shared identifier, so that the nib registered in viewDidLoad and the items made for each
// index path always match.
const NSUserInterfaceItemIdentifier& thumbsViewItemIdentifier() {
    static const NSUserInterfaceItemIdentifier identifier("ThumbsViewItem");
    return identifier;
}

// The source file of a JPEG or PNG photo, the record's own image, or the temporary thumbnail of a
// HEIC photo (JPEG bytes whatever its extension says); none when the value needed is missing or
// the file cannot be read.
std::shared_ptr<NSImage> pictureOf(const ZKVData& record) {
    if (record.formatIssue()) {
        return record.filePath() ? NSImage::initWithContentsOfFile(record.filePath()->path()) : nullptr;
    }
    if (!record.hasImage()) {
        return nullptr;
    }
    // The optional flag picks the source: missing gives no picture, true the record's own image,
    // false the thumbnail URL.
    return *record.hasImage() ? record.image() : NSImage::initWithContentsOfURL(record.thumb());
}

// Takes the records that `leaves` picks out of the list, keeping the others in order, and removes
// the thumbnail files of those taken out.
void letGo(ZKVDataList& records, const std::function<bool(const ZKVData&)>& leaves) {
    // stable_partition moves the leaving records behind the kept ones without reordering either
    // group: for [A, B, C] with B leaving, the list becomes [A, C, B] and kept points at B.
    const auto kept =
        std::stable_partition(records.begin(), records.end(),
                              [&](const std::shared_ptr<ZKVData>& record) { return !leaves(*record); });
    // The thumbnail files are removed while the leaving records are still in the list; the erase
    // that follows drops them.
    zkv::removeThumbnailFiles(ZKVDataList(kept, records.end()));
    records.erase(kept, records.end());
}

void showScreen(const std::shared_ptr<NSViewController>& screen) {
    // Without a shared router, nothing is shown and the current screen stays.
    if (std::shared_ptr<ZKVRouter> router = ZKVRouter::shared()) {
        router->show(screen);
    }
}

} // namespace

std::shared_ptr<ZKVThumbsViewController> ZKVThumbsViewController::init(std::string nibName,
                                                                       std::optional<ZKVDataList> images) {
    // Starts with an empty label set.
    return construct<ZKVThumbsViewController>(std::move(nibName), std::move(images),
                                              zkv::OptionalCircleLabelSet());
}

std::shared_ptr<ZKVThumbsViewController>
ZKVThumbsViewController::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    ZKVBaseViewController::initWithCoder(coder);
}

const SelectorTable& ZKVThumbsViewController::selectorTable() const {
    using T = ZKVThumbsViewController;
    // Maps the selector names used by the buttons and the notification observers in viewDidLoad to
    // member functions, on top of the base table; a name missing here cannot be dispatched.
    static const SelectorTable table = SelectorTable::of<T>(
        ZKVBaseViewController::selectorTable(), {
                                                    {"deleteFromCollection", &T::deleteFromCollection},
                                                    {"convertFromCollection", &T::convertFromCollection},
                                                    {"backBtnAction", &T::backBtnAction},
                                                    {"convertBtnAction", &T::convertBtnAction},
                                                });
    return table;
}

void ZKVThumbsViewController::viewDidLoad() {
    ZKVBaseViewController::viewDidLoad();

    auto separator = CAShapeLayer::layer();
    // A 450 by 550 layer carrying a half-point grey line across the view at height 472, inset 12
    // points from each side.
    separator->setFrame(CGRectMake(0, 0, 450, 550));
    auto line = NSBezierPath::bezierPath();
    line->moveToPoint(NSMakePoint(12, 472));
    line->lineToPoint(NSMakePoint(438, 472));
    CGMutablePathRef path = zkv::quartzPath(*line);
    separator->setPath(path);
    // The path made by quartzPath is released here once the layer has been given it.
    CGPathRelease(path);
    separator->setStrokeColor(
        NSColor::colorWithRedGreenBlueAlpha(151 / 255.0, 151 / 255.0, 151 / 255.0, 0.5)->CGColor());
    separator->setLineWidth(0.5);
    const std::shared_ptr<NSView>& root = view();
    // Must precede layer(), which may otherwise return nothing, so that the separator is only
    // added when a layer exists.
    root->setWantsLayer(true);
    if (const std::shared_ptr<CALayer>& layer = root->layer()) {
        layer->addSublayer(separator);
    }

    showQuantity();

    std::shared_ptr<NSCollectionView> grid = colView();
    // Registered before the grid becomes the data source, so the first makeItem call already finds
    // the nib.
    grid->registerNibForItemWithIdentifier(NSNib::initWithNibNamedBundle("ZKVThumbsViewItem", nullptr),
                                           thumbsViewItemIdentifier());
    auto self = sharedAs<ZKVThumbsViewController>();
    grid->setDelegate(self);
    grid->setDataSource(self);

    backBtn()->setTarget(self);
    backBtn()->setAction("backBtnAction");
    std::shared_ptr<NSPopUpButton> formats = formatSelection();
    formats->removeAllItems();
    formats->addItemsWithTitles(allowedSaveFormats_);
    formats->setEnabled(true);
    convertBtn()->setTarget(self);
    convertBtn()->setAction("convertBtnAction");

    const std::shared_ptr<NSNotificationCenter>& center = NSNotificationCenter::defaultCenter();
    // The selector names must match entries in selectorTable; the items post these names with
    // themselves as the object.
    center->addObserverSelectorNameObject(self, "deleteFromCollection", "deleteItemFromCollection", nullptr);
    center->addObserverSelectorNameObject(self, "convertFromCollection", "convertItemFromCollection",
                                          nullptr);
}

void ZKVThumbsViewController::showQuantity() {
    // One record gets the plural word too.
    quantityLabel()->setStringValue(std::to_string(recordCount()) + " Photos");
}

std::int64_t
ZKVThumbsViewController::collectionViewNumberOfItemsInSection(const std::shared_ptr<NSCollectionView>&,
                                                              std::int64_t) {
    // The section is ignored because the grid has only one; with no list the grid shows nothing.
    return static_cast<std::int64_t>(recordCount());
}

std::shared_ptr<NSCollectionViewItem>
ZKVThumbsViewController::collectionViewItemForRepresentedObjectAtIndexPath(
    const std::shared_ptr<NSCollectionView>&, const NSIndexPath& indexPath) {
    std::shared_ptr<NSCollectionViewItem> item =
        colView()->makeItemWithIdentifierForIndexPath(thumbsViewItemIdentifier(), indexPath);
    std::cout << indexPath.item() << std::endl;
    if (!item) {
        return nullptr;
    }
    // The item index doubles as the list index, since the single section's count is the list size.
    const ZKVData& record = *(*imagesData())[static_cast<std::size_t>(indexPath.item())];
    if (std::shared_ptr<NSImageView> picture = item->imageView()) {
        picture->setImage(pictureOf(record));
    }
    if (std::shared_ptr<NSTextField> name = item->textField()) {
        name->setStringValue(record.fileName().value_or(""));
    }
    // A thumbnail made after the selection last changed would otherwise offer the texts for none.
    if (auto thumbnail = std::dynamic_pointer_cast<ZKVThumbsViewItem>(item)) {
        thumbnail->showSelectionCount(static_cast<std::int64_t>(colView()->selectionIndexPaths().size()));
    }
    return item;
}

void ZKVThumbsViewController::collectionViewDidChangeItemsAtIndexPathsToHighlightState(
    const std::shared_ptr<NSCollectionView>&, const NSIndexPathSet&, NSCollectionViewItemHighlightState) {
}

void ZKVThumbsViewController::collectionViewDidDeselectItemsAtIndexPaths(
    const std::shared_ptr<NSCollectionView>&, const NSIndexPathSet&) {
    postSelectionCount();
}

void ZKVThumbsViewController::collectionViewDidSelectItemsAtIndexPaths(
    const std::shared_ptr<NSCollectionView>&, const NSIndexPathSet&) {
    postSelectionCount();
}

void ZKVThumbsViewController::postSelectionCount() {
    // The size of the whole selection, not of the change, so every thumbnail's menu titles
    // describe all selected photos.
    auto count =
        NSNumber::numberWithInteger(static_cast<std::int64_t>(colView()->selectionIndexPaths().size()));
    NSNotificationCenter::defaultCenter()->postNotificationNameObject("selectionObserver", count);
}

bool ZKVThumbsViewController::isOwnSender(const std::shared_ptr<NSNotification>& notification) const {
    // A notification without an item as its object counts as this screen's own, so a plain post
    // still acts.
    auto item =
        std::dynamic_pointer_cast<NSCollectionViewItem>(notification ? notification->object() : nullptr);
    if (!item) {
        return true;
    }
    std::shared_ptr<NSCollectionView> grid = colView();
    // isViewLoaded is checked first, so that testing an item does not load its view; only an item
    // whose view sits directly in this grid matches.
    return grid && item->isViewLoaded() && item->view()->superview() == grid;
}

void ZKVThumbsViewController::deleteFromCollection(const std::shared_ptr<NSNotification>& notification) {
    // Every screen hears every thumbnail: one fading out must not act on its successor's.
    if (!isOwnSender(notification)) {
        return;
    }
    std::shared_ptr<NSCollectionView> grid = colView();
    NSIndexPathSet selected = grid->selectionIndexPaths();
    ZKVDataList records = imagesData().value_or(ZKVDataList{});
    // The flags are set on the shared records, and letGo then removes the flagged ones: with three
    // records and {0, 2} selected, only record 1 remains.
    for (const NSIndexPath& path : selected) {
        records[static_cast<std::size_t>(path.item())]->setFlagDelete(true);
    }
    letGo(records, [](const ZKVData& record) { return record.flagDelete(); });
    bool noneLeft = records.empty();
    setImagesData(std::move(records));
    // The data already holds the new count when the grid is told.
    grid->deleteItemsAtIndexPaths(selected);
    showQuantity();
    if (noneLeft) {
        // With no photos left, the screen goes back to an empty conversion screen.
        showScreen(ZKVCircleViewController::init("ZKVCircleView"));
    }
    grid->reloadData();
    // The deleted thumbnails took the selection with them; the menus must not offer it any more.
    postSelectionCount();
}

void ZKVThumbsViewController::convertFromCollection(const std::shared_ptr<NSNotification>& notification) {
    if (!isOwnSender(notification)) {
        return;
    }
    const NSIndexPathSet& selected = colView()->selectionIndexPaths();
    // With nothing selected, the list stays whole and every record is converted.
    if (!selected.empty()) {
        ZKVDataList records = imagesData().value_or(ZKVDataList{});
        for (std::size_t index = 0; index < records.size(); ++index) {
            // Every record gets its flag, true or false, so a flag left from an earlier run is
            // overwritten: with four records and {1, 3} selected, the list becomes [r1, r3], and
            // the thumbnails of r0 and r2 are removed.
            records[index]->setFlagConvert(selected.contains(
                NSIndexPath::indexPathForItemInSection(static_cast<std::int64_t>(index), 0)));
        }
        // In list order, not in the order of selection.
        letGo(records, [](const ZKVData& record) { return !record.flagConvert(); });
        setImagesData(std::move(records));
    }
    convertBtnAction();
}

void ZKVThumbsViewController::backBtnAction() {
    // The pictures already shown stay while the screen fades out; their files are not read again.
    removeThumbnailFiles();
    showScreen(ZKVCircleViewController::init("ZKVCircleView"));
}

void ZKVThumbsViewController::convertBtnAction() {
    ZKVDataList records = imagesData().value_or(ZKVDataList{});
    // The pop-up shows titles from allowedSaveFormats_; formatOfTitle turns the chosen title into
    // the format stored on each record.
    std::string format = zkv::formatOfTitle(formatSelection()->titleOfSelectedItem());
    for (const std::shared_ptr<ZKVData>& record : records) {
        record->setFormat(format);
    }
    // That screen asks for the output folder while it loads, and comes back here when cancelled.
    showScreen(
        ZKVCircleViewController::init("ZKVCircleView", std::move(records), ZKVCircleLabelSets::converting));
}
