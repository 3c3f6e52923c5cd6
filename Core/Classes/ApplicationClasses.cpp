/*
 * Registers each class that interface files may name with NibClassRegistry. Each registration
 * gives the name the file uses, a superclass name, and for each outlet the setter the loader calls
 * to connect it. Everything happens in one call, so every class below becomes known together.
 */
#include "Core/Classes/ApplicationClasses.h"

#include "Core/Classes/AppDelegate.h"
#include "Core/Classes/MainMenuWindowController.h"
#include "Core/Classes/ZKVButtonCell.h"
#include "Core/Classes/ZKVDropAreaNSView.h"
#include "Core/Classes/ZKVPopUpButtonCell.h"
#include "Core/View/ZKVCircleViewController.h"
#include "Core/View/ZKVThumbsViewController.h"
#include "platform/appkit/nib/NibClassRegistry.h"

namespace zkv {

void registerApplicationClasses() {
    using R = NibClassRegistry;
    using Circle = ZKVCircleViewController;
    // The window and customView outlets are connected only through the setters listed here. An
    // outlet missing from this table is not wired to its object.
    R::registerClass<AppDelegate>("AppDelegate", "", {{"window", &AppDelegate::setWindow}});
    R::registerClass<MainMenuWindowController>("MainMenuWindowController", "",
                                               {{"customView", &MainMenuWindowController::setCustomView}});
    R::registerClass<ZKVDropAreaNSView>("ZKVDropAreaNSView", "NSView", {});
    // The two view controllers use registerOwnerClass rather than registerClass. The eight outlet
    // names must match the interface file's names exactly, so renaming one means changing both
    // places.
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
    R::registerOwnerClass<ZKVThumbsViewController>("ZKVThumbsViewController", "NSViewController", {});
    // The two cell classes are registered under their base cell classes' names.
    R::registerClass<ZKVButtonCell>("ZKVButtonCell", "NSButtonCell", {});
    R::registerClass<ZKVPopUpButtonCell>("ZKVPopUpButtonCell", "NSPopUpButtonCell", {});
}

} // namespace zkv
