// Shows NSMenus as QMenus at the view's place on screen, modally until they close.
#pragma once

#include "platform/appkit/events/MenuPresenter.h"

class QMenu;

namespace zkv::qt {

class QtMenuPresenter final : public MenuPresenter {
public:
    int popUp(NSMenu& menu, NSPoint location, NSView* view) override;

private:
    // Submenus send their own items' actions; the top level reports its choice by index.
    static void fill(QMenu& qmenu, NSMenu& menu, bool topLevel);
};

} // namespace zkv::qt
