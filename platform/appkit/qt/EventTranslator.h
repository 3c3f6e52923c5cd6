// Turns the Qt mouse, wheel, drag-and-drop and menu-key events of a window's widget into the
// model's events and hands them to the window's router (or the main menu). Presses in the title
// strip of a frameless window stay with the host window, which moves the window with them.
// The host window passes every event through translate() before handling it itself.
#pragma once

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/events/WindowEventRouter.h"

#include <QObject>
#include <QPointF>
#include <memory>

class QWidget;
class QDropEvent;
class QMouseEvent;

namespace zkv::qt {

class EventTranslator final : public QObject {
public:
    // True when the event was taken. The first call gives the widget its translator (which lives
    // as long as the widget) and turns its drops on.
    static bool translate(QWidget& widget, const std::shared_ptr<NSWindow>& window, QEvent& event);

    // A point of the widget (y down from the top) in window coordinates (y up).
    static NSPoint windowPoint(const QWidget& widget, QPointF point);

private:
    EventTranslator(QWidget& widget, const std::shared_ptr<NSWindow>& window);

    bool handle(QEvent& event);
    bool mouse(QMouseEvent& event, bool doubleClick);
    bool drag(QEvent& event);
    bool inTitleStrip(QPointF point) const;

    QWidget& widget_;
    std::weak_ptr<NSWindow> window_;
    WindowEventRouter router_;
};

} // namespace zkv::qt
