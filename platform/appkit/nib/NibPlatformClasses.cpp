// The platform classes that interface files may name.
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/collection/NSCollectionView.h"
#include "platform/appkit/controls/NSBox.h"
#include "platform/appkit/controls/NSPopUpButton.h"
#include "platform/appkit/controls/NSTextField.h"
#include "platform/appkit/events/NSMenu.h"
#include "platform/appkit/nib/NibClassRegistry.h"

namespace zkv {

// Each class is registered under its name, a second name and a table pairing names with the calls
// that set them. In this list every non-empty second name was registered on an earlier line:
// NSCell before NSButtonCell, NSButton before NSPopUpButton, NSViewController before
// NSCollectionViewItem.
void registerPlatformNibClasses() {
    using R = NibClassRegistry;
    R::registerClass<NSView>("NSView", "", {});
    R::registerClass<NSViewController>("NSViewController", "", {{"view", &NSViewController::setView}});
    R::registerOwnerClass<NSApplication>(
        "NSApplication", "",
        {{"delegate", &NSApplication::setDelegate},
         {"mainMenu", [](NSObject& receiver, const std::shared_ptr<NSObject>& value) {
              // mainMenu sets the shared menu through NSMenu::setMainMenu, not through the
              // receiver. It refuses a receiver that is not an NSApplication, or a value that is
              // set but is not an NSMenu. A null value passes and is handed on as null.
              auto menu = std::dynamic_pointer_cast<NSMenu>(value);
              if (dynamic_cast<NSApplication*>(&receiver) == nullptr || (value && !menu)) {
                  return false;
              }
              NSMenu::setMainMenu(menu);
              return true;
          }}});
    R::registerClass<NSCell>("NSCell", "", {});
    R::registerClass<NSButtonCell>("NSButtonCell", "NSCell", {});
    R::registerClass<NSPopUpButtonCell>("NSPopUpButtonCell", "NSButtonCell", {});
    R::registerClass<NSButton>("NSButton", "NSView", {});
    R::registerClass<NSPopUpButton>("NSPopUpButton", "NSButton", {});
    R::registerClass<NSTextField>("NSTextField", "NSView", {});
    R::registerClass<NSBox>("NSBox", "NSView", {});
    R::registerClass<NSImageView>("NSImageView", "NSView", {});
    R::registerClass<NSCollectionView>("NSCollectionView", "NSView", {});
    R::registerClass<NSCollectionViewFlowLayout>("NSCollectionViewFlowLayout", "", {});
    R::registerClass<NSCollectionViewItem>("NSCollectionViewItem", "NSViewController",
                                           {{"imageView", &NSCollectionViewItem::setImageView},
                                            {"textField", &NSCollectionViewItem::setTextField}});
    R::registerClass<NSMenu>("NSMenu", "", {});
    R::registerClass<NSMenuItem>("NSMenuItem", "", {});
}

} // namespace zkv
