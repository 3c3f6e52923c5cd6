/*
 * Applies the screen's states and holds the operations their rows name. setLabels reads a state's
 * row, puts its texts and button action on the outlets, then runs the row's operations by name
 * through the selector table. Each row runs resetView first, which undoes the hover and progress
 * looks, and may then run a prepare step that colours the circle. The two button actions either
 * drop the intake and return to drop, or go on to the thumbnails with the records that are not
 * broken.
 */
#include "Core/Classes/ZKVRouter.h"
#include "Core/View/ZKVCircleViewController.h"
#include "Core/View/ZKVCircleViewLableSet.h"
#include "Core/View/ZKVThumbsViewController.h"
#include "platform/appkit/NSColor.h"

#include <algorithm>

namespace {

constexpr CGFloat kFinishGreen[] = {65 / 255.0, 196 / 255.0, 96 / 255.0};
constexpr CGFloat kBrokenOrange[] = {245 / 255.0, 166 / 255.0, 35 / 255.0};

} // namespace

void ZKVCircleViewController::setLabels(ZKVCircleLabelSets set) {
    ZKVCircleViewLableSet labels = ZKVCircleViewLableSet::init(set);
    headerLabel()->setStringValue(labels.headerText);
    descriptionLabel()->setStringValue(labels.descriptionText);
    std::shared_ptr<NSButton> button = boxButton();
    button->setTitle(labels.buttonTitle);
    button->setAction(labels.buttonAction.value_or(""));
    // The action is looked up on this screen, so each row's action name must be one its selector
    // table holds.
    button->setTarget(shared_from_this());
    // Each one only after the one before has returned: entering converting runs the folder
    // dialog, and what follows from it, in here.
    for (const std::string& name : labels.methodsToPerform.value_or(std::vector<std::string>{})) {
        performSelector(name);
    }
}

void ZKVCircleViewController::resetView() {
    const std::shared_ptr<CAShapeLayer>& circle = animatedCircle_->CACircleLayer();
    circle->setStrokeColor(NSColor::clearColor()->CGColor());
    circle->setLineWidth(1.0);
    // The hover fades the box to 0; this sets it back directly rather than through the animator.
    boxWithLabels()->setAlphaValue(1.0);
    for (const std::shared_ptr<CAShapeLayer>& arc : animatedProgress_->CAProgressArcs()) {
        arc->setStrokeEnd(0.0);
    }
}

void ZKVCircleViewController::setCircleColor(CGFloat red, CGFloat green, CGFloat blue) {
    const std::shared_ptr<CAShapeLayer>& circle = animatedCircle_->CACircleLayer();
    circle->setStrokeColor(NSColor::colorWithRedGreenBlueAlpha(red, green, blue, 1.0)->CGColor());
    // The same width as a running circle, so the finish and broken states keep the thick stroke.
    circle->setLineWidth(5.0);
}

void ZKVCircleViewController::prepareFinishState() {
    setCircleColor(kFinishGreen[0], kFinishGreen[1], kFinishGreen[2]);
}

void ZKVCircleViewController::prepareBrokenState() {
    setCircleColor(kBrokenOrange[0], kBrokenOrange[1], kBrokenOrange[2]);
}

void ZKVCircleViewController::prepareSomeBrokenState() {
    setCircleColor(kBrokenOrange[0], kBrokenOrange[1], kBrokenOrange[2]);
    // Counts the screen's own records, not a run's list. It runs after setLabels has set the
    // description, so this text replaces the row's: 1 broken record reads "1 file is not HEIC.", 3
    // read "3 files are not HEIC."
    auto broken = std::count_if(imagesDataI_.begin(), imagesDataI_.end(),
                                [](const std::shared_ptr<ZKVData>& record) { return record->isBroken(); });
    descriptionLabel()->setStringValue(std::to_string(broken) +
                                       (broken == 1 ? " file is not HEIC." : " files are not HEIC."));
}

void ZKVCircleViewController::finishBtnAction() {
    // The files are removed before the records are cleared, since the removal works from
    // imagesDataI_.
    removeThumbnailFiles();
    imagesDataI_.clear();
    setLabels(ZKVCircleLabelSets::drop);
}

void ZKVCircleViewController::continueBtnAction() {
    ZKVDataList usable;
    // imagesDataI_ itself stays whole; only the list handed on leaves the broken records out.
    std::copy_if(imagesDataI_.begin(), imagesDataI_.end(), std::back_inserter(usable),
                 [](const std::shared_ptr<ZKVData>& record) { return !record->isBroken(); });
    if (std::shared_ptr<ZKVRouter> router = ZKVRouter::shared()) {
        router->show(ZKVThumbsViewController::init("ZKVThumbsView", usable));
    }
}
