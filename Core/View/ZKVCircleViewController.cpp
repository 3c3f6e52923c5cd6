/*
 * Sets the conversion screen up and takes photos in. viewDidLoad styles the titles and companion
 * button, stacks four decorative views on one frame, and applies the starting state. A dialog or a
 * drop then reaches takeIn, which replaces the records and starts processing. The run group field
 * doubles as the running flag: setRunGroup stores it and turns the drop area's drags off while it
 * is set, and removeThumbnailFiles cancels the run and waits on it before removing files.
 * selectorTable maps the names that label rows and buttons use to methods.
 */
#include "Core/View/ZKVCircleViewController.h"

#include "Core/Classes/FatalError.h"
#include "Core/Classes/FileDialogs.h"
#include "Core/Classes/ZKVRouter.h"
#include "Core/Conversion/OutputFormat.h"
#include "Core/Conversion/ThumbnailFiles.h"
#include "Core/View/ZKVThumbsViewController.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/appkit/text/NSAttributedString.h"
#include "platform/appkit/text/NSFont.h"
#include "platform/appkit/text/NSMutableAttributedString.h"
#include "platform/appkit/text/NSMutableParagraphStyle.h"
#include "platform/foundation/NSNumber.h"

namespace {

constexpr NSRect kArtworkFrame{{0, 15}, {450, 550}};
constexpr const char* kCompanionPage = "https://example.com/qirvo-2";

// The title with a kern of 0.5 and the centred style over its whole length. The field's own font
// and colour from the interface file come first, as the label would show a plain string, so the
// kerned text keeps the look the file gives it.
std::shared_ptr<NSMutableAttributedString> kernedTitle(const std::string& text, const NSTextField& field,
                                                       const std::shared_ptr<NSParagraphStyle>& centred) {
    auto title = NSMutableAttributedString::initWithString(text);
    NSRange whole = NSMakeRange(0, text.size());
    // The font is added only when the field has one; the colour, kern and style are added in every
    // case.
    if (field.font()) {
        title->addAttributeValueRange(NSFontAttributeName, field.font(), whole);
    }
    title->addAttributeValueRange(NSForegroundColorAttributeName, field.textColor(), whole);
    title->addAttributeValueRange(NSKernAttributeName, NSNumber::numberWithDouble(0.5), whole);
    title->addAttributeValueRange(NSParagraphStyleAttributeName, centred, whole);
    return title;
}

} // namespace

std::shared_ptr<ZKVCircleViewController> ZKVCircleViewController::init(std::string nibName) {
    // No records and no state, so viewDidLoad starts the screen in drop.
    return construct<ZKVCircleViewController>(std::move(nibName), std::nullopt,
                                              zkv::OptionalCircleLabelSet());
}

std::shared_ptr<ZKVCircleViewController>
ZKVCircleViewController::init(std::string nibName, ZKVDataList images, zkv::OptionalCircleLabelSet state) {
    return construct<ZKVCircleViewController>(std::move(nibName), std::move(images), state);
}

std::shared_ptr<ZKVCircleViewController>
ZKVCircleViewController::initWithCoder(const std::shared_ptr<NSCoder>& coder) {
    ZKVBaseViewController::initWithCoder(coder);
}

const SelectorTable& ZKVCircleViewController::selectorTable() const {
    using C = ZKVCircleViewController;
    // Built once, extending the base table. Each action and operation name used by the label-set
    // rows is listed here, so renaming one means changing both places.
    static const SelectorTable table = SelectorTable::of<C>(
        ZKVBaseViewController::selectorTable(), {
                                                    {"openFileSelection", &C::openFileSelection},
                                                    {"openFolderSelection", &C::openFolderSelection},
                                                    {"openQirvo", &C::openQirvo},
                                                    {"resetView", &C::resetView},
                                                    {"prepareFinishState", &C::prepareFinishState},
                                                    {"prepareBrokenState", &C::prepareBrokenState},
                                                    {"prepareSomeBrokenState", &C::prepareSomeBrokenState},
                                                    {"finishBtnAction", &C::finishBtnAction},
                                                    {"continueBtnAction", &C::continueBtnAction},
                                                    {"cancelTask", &C::cancelTask},
                                                });
    return table;
}

void ZKVCircleViewController::viewDidLoad() {
    ZKVBaseViewController::viewDidLoad();
    // From here on, drops arrive at filesDropped and hover changes at hoverChanged.
    dropAreaView()->setDelegate(sharedAs<ZKVCircleViewController>());

    std::shared_ptr<NSButton> companion = qirvoBtn();
    companion->setAttributedTitle(NSAttributedString::initWithStringAttributes(
        "QIRVO 2", {{std::string(NSForegroundColorAttributeName), NSColor::whiteColor()},
                    {std::string(NSFontAttributeName), NSFont::fontWithNameSize("Helvetica-Bold", 24)}}));
    companion->setTarget(shared_from_this());
    companion->setAction("openQirvo");

    auto centred = NSMutableParagraphStyle::paragraphStyle();
    centred->setAlignment(NSTextAlignmentCenter);
    appTitle()->setAttributedStringValue(kernedTitle("QIRVO HEIC Converter", *appTitle(), centred));
    qirvoBtnDescription()->setAttributedStringValue(
        kernedTitle("From the creators of", *qirvoBtnDescription(), centred));

    const std::shared_ptr<NSView>& root = view();
    // All four views share one frame and are added in this order, so each lies above those before
    // it. The circles start at 0.6 opacity, the same value a hover-off restores.
    circleView_ = ZKVCircleNSView::initWithFrame(kArtworkFrame);
    root->addSubview(circleView_);
    circleView_->CACirclesLayer()->setOpacity(0.6f);
    animatedCircle_ = ZKVAnimatedCircleNSView::initWithFrame(kArtworkFrame);
    root->addSubview(animatedCircle_);
    animatedArrow_ = ZKVAnimatedArrowNSView::initWithFrame(kArtworkFrame);
    root->addSubview(animatedArrow_);
    animatedProgress_ = ZKVAnimatedProgressNSView::initWithFrame(kArtworkFrame);
    root->addSubview(animatedProgress_);

    // Applied last, because every row runs resetView, which uses the animated circle and progress
    // views made above.
    setLabels(state().valueOr(ZKVCircleLabelSets::drop));
}

void ZKVCircleViewController::viewWillAppear() {
    ZKVBaseViewController::viewWillAppear();
    // Again, so the state button lies above the four decorative views.
    view()->addSubview(boxButton());
}

void ZKVCircleViewController::takeIn(const std::vector<std::shared_ptr<NSURL>>& urls) {
    // One run at a time: a drop during a run would start a second one on the same fields.
    if (isRunning()) {
        return;
    }
    // Runs before the records are replaced, since it removes the files of imagesDataI_. isRunning
    // is false here, so it waits on nothing.
    removeThumbnailFiles();
    imagesDataI_.clear();
    for (std::size_t i = 0; i < urls.size(); ++i) {
        auto record = std::make_shared<ZKVData>();
        // Ids follow the order of the URLs from 0: three files get 0, 1 and 2.
        record->setId(static_cast<std::int64_t>(i));
        record->setFileName(urls[i]->lastPathComponent());
        record->setFilePath(urls[i]);
        record->setFormat(zkv::intakeFormat);
        imagesDataI_.push_back(record);
    }
    startProcessing(imagesDataI_);
}

void ZKVCircleViewController::removeThumbnailFiles() {
    if (isRunning()) {
        // Each task stops after the photo it is on; none waits for the main thread.
        isCancelled_ = true;
        const dispatch_group_t run = bgDecodeTask_;
        // Blocks the main thread until every task of the run has left the group.
        dispatch_group_wait(run);
    }
    ZKVBaseViewController::removeThumbnailFiles();
    // The base class's list goes first, then this screen's own intake.
    zkv::removeThumbnailFiles(imagesDataI_);
}

void ZKVCircleViewController::openFileSelection() {
    std::optional<std::vector<std::shared_ptr<NSURL>>> chosen = zkv::chooseFiles({"heic"});
    // When nothing is chosen, the screen stays as it is.
    if (!chosen) {
        return;
    }
    takeIn(*chosen);
}

void ZKVCircleViewController::setRunGroup(dispatch_group_t group) {
    bgDecodeTask_ = std::move(group);
    if (std::shared_ptr<ZKVDropAreaNSView> area = dropAreaView()) {
        // The drop area may already be gone; then only the field changes.
        area->setTakesDrags(!isRunning());
    }
}

void ZKVCircleViewController::filesDropped(const std::vector<std::shared_ptr<NSURL>>& urls) {
    takeIn(urls);
}

void ZKVCircleViewController::openFolderSelection() {
    // Runs as an operation of the converting row; with a folder, the conversion starts.
    if (std::shared_ptr<NSURL> folder = zkv::chooseOutputFolder()) {
        startConverting(folder);
        return;
    }
    // Without a folder, the screen moves on to the thumbnails with imagesData instead.
    if (std::shared_ptr<ZKVRouter> router = ZKVRouter::shared()) {
        router->show(ZKVThumbsViewController::init("ZKVThumbsView", imagesData()));
    }
}

void ZKVCircleViewController::openQirvo() {
    std::shared_ptr<NSURL> page = NSURL::URLWithString(kCompanionPage);
    // A string that makes no URL opens nothing.
    if (!page) {
        return;
    }
    NSWorkspace::sharedWorkspace()->openURL(page);
}
