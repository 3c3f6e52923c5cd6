/*
 * Implements the screens' common base. The archive and nib-and-bundle initialisers halt, init
 * stores the records and starting state, and removeThumbnailFiles hands the records to the shared
 * deleter.
 */
#include "Core/View/ZKVBaseViewController.h"

#include "Core/Classes/FatalError.h"
#include "Core/Conversion/ThumbnailFiles.h"

std::shared_ptr<ZKVBaseViewController> ZKVBaseViewController::initWithCoder(const std::shared_ptr<NSCoder>&) {
    zkv::fatalError("init(coder:) has not been implemented");
}

std::shared_ptr<ZKVBaseViewController>
ZKVBaseViewController::initWithNibNameBundle(std::optional<std::string>, const std::shared_ptr<NSObject>&) {
    zkv::fatalError(
        "Use of unimplemented initializer 'init(nibName:bundle:)' for class 'ZKVBaseViewController'");
}

std::shared_ptr<ZKVBaseViewController> ZKVBaseViewController::init(std::string nibName,
                                                                   std::optional<ZKVDataList> images) {
    // The two-argument form starts with no state, the empty OptionalCircleLabelSet.
    return init(std::move(nibName), std::move(images), {});
}

std::shared_ptr<ZKVBaseViewController> ZKVBaseViewController::init(std::string nibName,
                                                                   std::optional<ZKVDataList> images,
                                                                   zkv::OptionalCircleLabelSet state) {
    return construct<ZKVBaseViewController>(std::move(nibName), std::move(images), state);
}

void ZKVBaseViewController::removeThumbnailFiles() {
    // A screen holding no records passes an empty list, so nothing is removed.
    zkv::removeThumbnailFiles(imagesData_.value_or(ZKVDataList{}));
}

// Both overrides only forward to NSViewController, leaving subclasses a base to call.
void ZKVBaseViewController::viewDidLoad() {
    NSViewController::viewDidLoad();
}

void ZKVBaseViewController::viewWillDisappear() {
    NSViewController::viewWillDisappear();
}
