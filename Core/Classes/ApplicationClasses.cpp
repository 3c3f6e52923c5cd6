#include "Core/Classes/ApplicationClasses.h"

#include "Core/Classes/ZKVButtonCell.h"
#include "Core/Classes/ZKVPopUpButtonCell.h"
#include "platform/appkit/nib/NibClassRegistry.h"

namespace zkv {

void registerApplicationClasses() {
    using R = NibClassRegistry;
    R::registerClass<ZKVButtonCell>("ZKVButtonCell", "NSButtonCell", {});
    R::registerClass<ZKVPopUpButtonCell>("ZKVPopUpButtonCell", "NSPopUpButtonCell", {});
}

} // namespace zkv
