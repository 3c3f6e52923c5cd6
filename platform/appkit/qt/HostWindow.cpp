/*
 * Hosts one NSWindow in a Qt widget, holding it weakly and registered with the frame clock for the
 * widget's lifetime, and mirrors its title, size and frameless state through updateChrome. Frames
 * reach the screen by two paths: refresh paints a frame and asks Qt to repaint only what changed,
 * marking that the coming paint event need only copy; a paint event Qt asks for itself paints a
 * frame first. Input passes through EventTranslator before the widget's own handlers, which serve
 * the title strip of a frameless window. Activation maps to key status, and closing the last
 * visible host window terminates the application.
 */
#include "platform/appkit/qt/HostWindow.h"

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/qt/EventTranslator.h"
#include "platform/appkit/qt/FrameClock.h"
#include "platform/quartzcore/CABase.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace zkv::qt {

namespace {

// In points: the button centres lie at x 20, 40 and 60, halfway down the 28-point strip.
constexpr double kButtonRadius = 6;
constexpr double kButtonSpacing = 20;
constexpr double kFirstButtonX = 20;

// The original's title-bar buttons: close, minimise, zoom.
const std::array<QColor, 3> kButtonColors{QColor(0xFF, 0x5F, 0x57), QColor(0xFE, 0xBC, 0x2E),
                                          QColor(0x28, 0xC8, 0x40)};

QPointF buttonCentre(int index) {
    return QPointF(kFirstButtonX + kButtonSpacing * index, HostWindow::kTitleStripHeight / 2);
}

// Where the three buttons draw, with a pixel for antialiasing.
QRect titleButtonsBox() {
    // For the three buttons this spans (13, 7) to (67, 21); toAlignedRect rounds outward to whole
    // points.
    return QRectF(buttonCentre(0) - QPointF(kButtonRadius + 1, kButtonRadius + 1),
                  buttonCentre(2) + QPointF(kButtonRadius + 1, kButtonRadius + 1))
        .toAlignedRect();
}

} // namespace

// The widget holds the window weakly, so every use locks it and copes with it being gone.
HostWindow::HostWindow(NSWindow& window) : window_(window.sharedAs<NSWindow>()) {
    // Each paint event covers every pixel of its region, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FrameClock::shared().addWindow(this);
    updateChrome();
}

HostWindow::~HostWindow() {
    FrameClock::shared().removeWindow(this);
}

void HostWindow::show() {
    QWidget::show();
    // The offscreen platform (tests) has no stacking order to change.
    if (QGuiApplication::platformName() != "offscreen") {
        raise();
        activateWindow();
    }
}

void HostWindow::hide() {
    QWidget::hide();
}

bool HostWindow::isFrameless() const {
    std::shared_ptr<NSWindow> window = window_.lock();
    return window && window->titlebarAppearsTransparent() && window->titleVisibility() == NSWindowTitleHidden;
}

void HostWindow::updateChrome() {
    std::shared_ptr<NSWindow> window = window_.lock();
    if (!window) {
        return;
    }
    setWindowTitle(QString::fromStdString(window->title()));
    bool frameless = isFrameless();
    // Changing a window flag hides a shown widget in Qt, so it is shown again.
    if (frameless != windowFlags().testFlag(Qt::FramelessWindowHint)) {
        bool wasVisible = isVisible();
        setWindowFlag(Qt::FramelessWindowHint, frameless);
        if (wasVisible) {
            QWidget::show();
        }
    }
    NSSize size = window->frame().size;
    // The frame is rounded to whole points: a width of 799.6 gives 800.
    setFixedSize(static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
    update();
}

QImage HostWindow::renderImage() {
    return grab().toImage();
}

bool HostWindow::event(QEvent* event) {
    if (EventTranslator::translate(*this, window_.lock(), *event)) {
        return true;
    }
    return QWidget::event(event);
}

void HostWindow::refresh() {
    if (!isVisible()) {
        return;
    }
    paintFrame();
    if (!framePainter_.changed().isEmpty()) {
        framePending_ = true;
        update(framePainter_.changed());
    }
}

void HostWindow::paintFrame() {
    std::shared_ptr<NSWindow> window = window_.lock();
    // With no window this still paints the desktop, but the frame clock hears only of frames of a
    // window.
    framePainter_.paint(window.get(), QSizeF(size()), devicePixelRatioF(), CACurrentMediaTime());
    if (window) {
        FrameClock::shared().framePainted(framePainter_.showsAnimation());
    }
}

void HostWindow::paintEvent(QPaintEvent* event) {
    // Asked by Qt itself (shown, uncovered, resized): the picture may be behind the model.
    if (!std::exchange(framePending_, false)) {
        paintFrame();
        // Qt may ask for less than the frame changed; the rest is scheduled as a copy-only paint.
        QRegion beyond = framePainter_.changed().subtracted(event->region());
        if (!beyond.isEmpty()) {
            framePending_ = true;
            update(beyond);
        }
    }
    const QImage& frame = framePainter_.frame();
    double ratio = frame.devicePixelRatio();
    QPainter painter(this);
    // The picture is opaque: a copy, not a blend.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Each rectangle is in points; its source in the picture is scaled by the ratio, so (10, 10,
    // 5, 5) at ratio 2 reads (20, 20, 10, 10).
    for (const QRect& rect : event->region()) {
        painter.drawImage(QRectF(rect), frame,
                          QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
    }
    // The buttons are blended over the copied picture, and only when the region reaches their box.
    if (isFrameless() && event->region().intersects(titleButtonsBox())) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paintTitleButtons(painter);
    }
}

void HostWindow::paintTitleButtons(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(kButtonColors[static_cast<std::size_t>(i)]);
        painter.drawEllipse(buttonCentre(i), kButtonRadius, kButtonRadius);
    }
    painter.restore();
}

void HostWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (std::shared_ptr<NSWindow> window = window_.lock()) {
            if (isActiveWindow()) {
                window->makeKeyWindow();
            } else {
                NSApplication::sharedApplication()->windowDidResignKey(*window);
            }
            // Key status can change what the window shows, so the whole widget is repainted.
            update();
        }
    }
    QWidget::changeEvent(event);
}

void HostWindow::closeEvent(QCloseEvent* event) {
    if (std::shared_ptr<NSWindow> window = window_.lock()) {
        window->close();
    }
    event->accept();
    // Only other visible host windows count, since this one may still be visible during its own
    // close event.
    const QWidgetList windows = QApplication::topLevelWidgets();
    bool othersShown = std::any_of(windows.begin(), windows.end(), [this](QWidget* widget) {
        return widget != this && widget->isVisible() && dynamic_cast<HostWindow*>(widget) != nullptr;
    });
    if (!othersShown) {
        NSApplication::sharedApplication()->terminate(nullptr);
    }
}

int HostWindow::titleButtonAt(QPointF point) {
    for (int i = 0; i < 3; ++i) {
        QPointF offset = point - buttonCentre(i);
        // A press counts up to one point beyond the drawn radius, the same margin the buttons' box
        // leaves for antialiasing.
        if (std::hypot(offset.x(), offset.y()) <= kButtonRadius + 1) {
            return i;
        }
    }
    return -1;
}

void HostWindow::mousePressEvent(QMouseEvent* event) {
    // Only left presses in the title strip of a frameless window are handled here.
    if (!isFrameless() || event->button() != Qt::LeftButton || event->position().y() >= kTitleStripHeight) {
        QWidget::mousePressEvent(event);
        return;
    }
    switch (titleButtonAt(event->position())) {
    case 0:
        close();
        break;
    case 1:
        showMinimized();
        break;
    case 2:
        isMaximized() ? showNormal() : showMaximized();
        break;
    default:
        // The widget may not have a native window yet, and then the press does nothing.
        if (windowHandle() != nullptr) {
            windowHandle()->startSystemMove();
        }
        break;
    }
}

} // namespace zkv::qt
