/*
 * Presents an NSMenu as a modal QMenu. popUp builds a fresh QMenu tree with fill, runs it at the
 * screen point for the view's location, and returns the chosen top-level item's index. An item
 * chosen in a submenu runs its own action through the connection made in fill, and popUp then
 * returns -1.
 */
#include "platform/appkit/qt/QtMenuPresenter.h"

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/events/NSMenu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QWidget>

namespace zkv::qt {

namespace {

// Without a host widget the menu opens at the cursor. Otherwise the y is flipped from the window's
// y-up points to the widget's y-down ones: in a 600-tall widget, y 100 becomes 500.
QPoint screenPoint(NSPoint location, NSView* view) {
    std::shared_ptr<NSWindow> window = view ? view->window() : nullptr;
    auto* widget = window ? dynamic_cast<QWidget*>(window->host()) : nullptr;
    if (widget == nullptr) {
        return QCursor::pos();
    }
    NSPoint inWindow = view->convertPointToView(location, nullptr);
    return widget->mapToGlobal(QPointF(inWindow.x, widget->height() - inWindow.y)).toPoint();
}

} // namespace

void QtMenuPresenter::fill(QMenu& qmenu, NSMenu& menu, bool topLevel) {
    for (std::size_t index = 0; index < menu.numberOfItems(); ++index) {
        std::shared_ptr<NSMenuItem> item = menu.itemAtIndex(index);
        if (item->isSeparatorItem()) {
            qmenu.addSeparator();
            continue;
        }
        if (item->submenu()) {
            fill(*qmenu.addMenu(QString::fromStdString(item->title())), *item->submenu(), false);
            continue;
        }
        QAction* action = qmenu.addAction(QString::fromStdString(item->title()));
        action->setEnabled(menu.isItemEnabled(*item));
        // The data holds the item's index within its own menu; at the top level that is what popUp
        // returns.
        action->setData(static_cast<int>(index));
        if (!topLevel) {
            // A weak pointer keeps the connection from holding the item alive; an item gone by
            // then does nothing.
            std::weak_ptr<NSMenuItem> weak = item;
            QObject::connect(action, &QAction::triggered, [weak] {
                if (std::shared_ptr<NSMenuItem> chosen = weak.lock()) {
                    chosen->performAction();
                }
            });
        }
    }
}

int QtMenuPresenter::popUp(NSMenu& menu, NSPoint location, NSView* view) {
    QMenu qmenu;
    fill(qmenu, menu, true);
    QAction* chosen = qmenu.exec(screenPoint(location, view));
    // Submenu actions also carry an index, but their parent is their submenu, so the parent check
    // reports -1 for them.
    if (chosen == nullptr || chosen->parent() != &qmenu || !chosen->data().isValid()) {
        return -1;
    }
    return chosen->data().toInt();
}

} // namespace zkv::qt
