/*
 * Turns Qt input on one widget into the model's window events. translate() lets through only the
 * event types it handles, and makes one EventTranslator per widget the first time it is needed.
 * handle() sends each event by type: mouse buttons to mouse(), drags to drag(), wheels straight to
 * the router, and key presses to the main menu. Every point goes through windowPoint(), so the
 * router sees window coordinates with y up. Drag events carry a pasteboard built from the Qt mime
 * data, and the router's answer is given back to Qt as the drop action.
 */
#include "platform/appkit/qt/EventTranslator.h"

#include "platform/appkit/qt/HostWindow.h"
#include "platform/appkit/qt/QtMainMenu.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

namespace zkv::qt {

namespace {

// As Qt maps the keys between the two systems: Ctrl here is Command there (Ctrl-click adds to a
// selection, Ctrl+Q quits), and the Meta (Super) key is Control (Meta-click opens a context menu).
NSEventModifierFlags modifiersOf(Qt::KeyboardModifiers modifiers) {
    NSEventModifierFlags flags = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        flags |= NSEventModifierFlagShift;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        flags |= NSEventModifierFlagCommand;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        flags |= NSEventModifierFlagOption;
    }
    if (modifiers.testFlag(Qt::MetaModifier)) {
        flags |= NSEventModifierFlagControl;
    }
    return flags;
}

// Qt's move is offered as both Move and Generic, so a target that asks for either one sees it:
// Copy|Move gives Copy|Move|Generic.
NSDragOperation operationsOf(Qt::DropActions actions) {
    NSDragOperation mask = NSDragOperationNone;
    if (actions.testFlag(Qt::CopyAction)) {
        mask |= NSDragOperationCopy;
    }
    if (actions.testFlag(Qt::LinkAction)) {
        mask |= NSDragOperationLink;
    }
    if (actions.testFlag(Qt::MoveAction)) {
        mask |= NSDragOperationMove | NSDragOperationGeneric;
    }
    return mask;
}

// Picks one action in order of priority: copy, then link, then move. An offer of Link|Move gives
// LinkAction; an offer that matches none gives IgnoreAction.
Qt::DropAction actionFor(NSDragOperation operation) {
    if ((operation & NSDragOperationCopy) != 0) {
        return Qt::CopyAction;
    }
    if ((operation & NSDragOperationLink) != 0) {
        return Qt::LinkAction;
    }
    return (operation & (NSDragOperationMove | NSDragOperationGeneric)) != 0 ? Qt::MoveAction
                                                                             : Qt::IgnoreAction;
}

// URLs keep their order as fully encoded strings; without text the pasteboard gets an empty
// string.
std::shared_ptr<NSPasteboard> pasteboardOf(const QMimeData& data) {
    std::vector<std::string> uris;
    for (const QUrl& url : data.urls()) {
        uris.push_back(url.toString(QUrl::FullyEncoded).toStdString());
    }
    return NSPasteboard::dragPasteboard(std::move(uris),
                                        data.hasText() ? data.text().toStdString() : std::string());
}

} // namespace

EventTranslator::EventTranslator(QWidget& widget, const std::shared_ptr<NSWindow>& window)
    : QObject(&widget), widget_(widget), window_(window), router_(window) {
}

// Only the listed types reach the translator; every other event returns false, so the host window
// handles it. Polish turns drops on before any drag can arrive and is never taken.
bool EventTranslator::translate(QWidget& widget, const std::shared_ptr<NSWindow>& window, QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::KeyPress:
        break;
    case QEvent::Polish:
        widget.setAcceptDrops(true);
        return false;
    default:
        return false;
    }
    // With no window there is no router to send to, so the widget keeps the event.
    if (!window) {
        return false;
    }
    // The translator is a direct child of the widget, so this search finds the one made earlier.
    // Making it with the widget as parent has Qt delete it along with the widget.
    auto* translator = widget.findChild<EventTranslator*>(QString(), Qt::FindDirectChildrenOnly);
    if (translator == nullptr) {
        widget.setAcceptDrops(true);
        translator = new EventTranslator(widget, window);
    }
    return translator->handle(event);
}

// Flips y against the widget's height: in a widget 400 tall, y 10 becomes 390.
NSPoint EventTranslator::windowPoint(const QWidget& widget, QPointF point) {
    return NSMakePoint(point.x(), widget.height() - point.y());
}

// The point is in widget coordinates with y down, so this tests the top kTitleStripHeight rows of
// a frameless HostWindow only.
bool EventTranslator::inTitleStrip(QPointF point) const {
    auto* host = dynamic_cast<HostWindow*>(&widget_);
    return host != nullptr && host->isFrameless() && point.y() < HostWindow::kTitleStripHeight;
}

bool EventTranslator::handle(QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return mouse(static_cast<QMouseEvent&>(event), false);
    case QEvent::MouseButtonDblClick:
        return mouse(static_cast<QMouseEvent&>(event), true);
    case QEvent::KeyPress:
        // Whether the key is taken is whatever the main menu answers.
        return QtMainMenu::handleKeyPress(static_cast<QKeyEvent&>(event), window_.lock());
    case QEvent::Wheel: {
        auto& wheel = static_cast<QWheelEvent&>(event);
        // A notch of the wheel (120) scrolls three lines of ten points.
        QPointF delta =
            !wheel.pixelDelta().isNull() ? QPointF(wheel.pixelDelta()) : QPointF(wheel.angleDelta()) / 4.0;
        // A wheel event is always taken once sent, whatever the router does with it.
        router_.sendEvent(NSEvent::scrollEvent(windowPoint(widget_, wheel.position()), delta.x(), delta.y(),
                                               window_.lock()));
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return drag(event);
    default:
        return false;
    }
}

bool EventTranslator::mouse(QMouseEvent& event, bool doubleClick) {
    // A double click counts as a press and is sent with a click count of 2.
    bool press = event.type() == QEvent::MouseButtonPress || doubleClick;
    // Only presses are checked, so the host window gets them and can move the window; releases and
    // moves in the strip still go to the router.
    if (press && inTitleStrip(event.position())) {
        return false;
    }
    // A move is sent only while the left button is held, and then always as a left drag; hovering,
    // or moving with only the right button held, is left to the widget.
    NSEventType type = NSEventTypeLeftMouseDragged;
    if (event.type() == QEvent::MouseMove) {
        if (!event.buttons().testFlag(Qt::LeftButton)) {
            return false;
        }
    } else if (event.button() == Qt::LeftButton) {
        type = press ? NSEventTypeLeftMouseDown : NSEventTypeLeftMouseUp;
    } else if (event.button() == Qt::RightButton) {
        type = press ? NSEventTypeRightMouseDown : NSEventTypeRightMouseUp;
    } else {
        // Middle and other buttons are not translated.
        return false;
    }
    router_.sendEvent(NSEvent::mouseEvent(type, windowPoint(widget_, event.position()),
                                          modifiersOf(event.modifiers()), window_.lock(),
                                          doubleClick ? 2 : 1));
    return true;
}

bool EventTranslator::drag(QEvent& event) {
    // Leaving carries no data, so the router is just told.
    if (event.type() == QEvent::DragLeave) {
        router_.dragLeft();
        return true;
    }
    auto& drop = static_cast<QDropEvent&>(event);
    std::shared_ptr<NSPasteboard> pasteboard = pasteboardOf(*drop.mimeData());
    NSPoint location = windowPoint(widget_, drop.position());
    NSDragOperation mask = operationsOf(drop.possibleActions());
    if (event.type() == QEvent::Drop) {
        bool taken = router_.drop(pasteboard, location, mask);
        // A taken drop is always reported to Qt as a copy, whatever the offered mask was.
        drop.setDropAction(taken ? Qt::CopyAction : Qt::IgnoreAction);
        drop.setAccepted(taken);
        return true;
    }
    NSDragOperation offered = router_.dragMoved(pasteboard, location, mask);
    // The enter event is always taken so that the leave event follows; the moves say whether
    // a drop would be taken.
    drop.setDropAction(actionFor(offered));
    drop.setAccepted(event.type() == QEvent::DragEnter || offered != NSDragOperationNone);
    return true;
}

} // namespace zkv::qt
