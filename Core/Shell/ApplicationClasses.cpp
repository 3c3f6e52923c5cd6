/*
 * Registers each class the interface files name with the interface-file class registry. Each entry
 * gives the base class name and the setter that takes each outlet connection. Every name and
 * outlet key is the text the interface files use, so renaming one in a file needs the same change
 * here.
 */
#include "Core/Shell/ApplicationClasses.h"

#include "Core/Classes/ZKVButtonCell.h"
#include "Core/Classes/ZKVDropAreaNSView.h"
#include "Core/Classes/ZKVPopUpButtonCell.h"
#include "Core/Shell/AppDelegate.h"
#include "Core/Shell/MainMenuWindowController.h"
#include "Core/View/ZKVCircleViewController.h"
#include "Core/View/ZKVThumbsViewController.h"
#include "Core/View/ZKVThumbsViewItem.h"
#include "platform/appkit/nib/NibClassRegistry.h"

namespace zkv {

void registerApplicationClasses() {
    using R = NibClassRegistry;
    using Circle = ZKVCircleViewController;
    // The delegate and the window are registered with an empty second name. The cells and the drop
    // view below name their AppKit base class instead.
    R::registerClass<AppDelegate>("AppDelegate", "", {{"window", &AppDelegate::setWindow}});
    R::registerClass<MainMenuWindowController>("MainMenuWindowController", "",
                                               {{"customView", &MainMenuWindowController::setCustomView}});
    R::registerClass<ZKVButtonCell>("ZKVButtonCell", "NSButtonCell", {});
    R::registerClass<ZKVPopUpButtonCell>("ZKVPopUpButtonCell", "NSPopUpButtonCell", {});
    R::registerClass<ZKVDropAreaNSView>("ZKVDropAreaNSView", "NSView", {});
    // The two screens are made in code by nib name, never from an archive, because
    // ZKVBaseViewController::initWithCoder stops the program. They go through registerOwnerClass,
    // and each outlet key here must match the one their nib connects.
    R::registerOwnerClass<Circle>("ZKVCircleViewController", "NSViewController",
                                  {
                                      {"dropAreaView", &Circle::setDropAreaView},
                                      {"qirvoBtn", &Circle::setQirvoBtn},
                                      {"appTitle", &Circle::setAppTitle},
                                      {"qirvoBtnDescription", &Circle::setQirvoBtnDescription},
                                      {"boxWithLabels", &Circle::setBoxWithLabels},
                                      {"headerLabel", &Circle::setHeaderLabel},
                                      {"descriptionLabel", &Circle::setDescriptionLabel},
                                      {"boxButton", &Circle::setBoxButton},
                                  });
    using Thumbs = ZKVThumbsViewController;
    R::registerOwnerClass<Thumbs>("ZKVThumbsViewController", "NSViewController",
                                  {
                                      {"colView", &Thumbs::setColView},
                                      {"backBtn", &Thumbs::setBackBtn},
                                      {"quantityLabel", &Thumbs::setQuantityLabel},
                                      {"convertBtn", &Thumbs::setConvertBtn},
                                      {"formatSelection", &Thumbs::setFormatSelection},
                                  });
    // The thumbnails item has one outlet, its selection frame. Like the cells and the drop view,
    // it is registered under its AppKit base class's name.
    R::registerClass<ZKVThumbsViewItem>("ZKVThumbsViewItem", "NSCollectionViewItem",
                                        {{"selectionFrame", &ZKVThumbsViewItem::setSelectionFrame}});
}

} // namespace zkv
