// How a menu is shown on screen: the window layer installs a presenter (a QMenu); with none
// (headless) menus close at once with nothing chosen.
#pragma once

#include "platform/appkit/NSGeometry.h"

#include <memory>

class NSMenu;
class NSView;

namespace zkv {

class MenuPresenter {
public:
    virtual ~MenuPresenter() = default;

    // Shows `menu` with its top left at `location` in `view`'s coordinates (window coordinates when
    // no view) and returns when it closes: the index of the chosen item, or -1.
    virtual int popUp(NSMenu& menu, NSPoint location, NSView* view) = 0;

    static void install(std::unique_ptr<MenuPresenter> presenter);
    static MenuPresenter* installed();
};

} // namespace zkv
