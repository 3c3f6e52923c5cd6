// The Qt window of one NSWindow: paints the window's views and layers through the frame painter at
// the screen's pixel ratio. A window with a transparent title bar and a hidden title has no
// system frame: the top strip of the content drags it, and three buttons at its left close,
// minimise and zoom it, as the original's title bar does. Closing the last window ends the
// application, as applications do on the Linux desktop.
#pragma once

#include "platform/appkit/NSWindow.h"
#include "platform/appkit/WindowHost.h"
#include "platform/appkit/qt/FramePainter.h"

#include <QWidget>
#include <memory>

namespace zkv::qt {

class HostWindow final : public QWidget, public WindowHost {
public:
    explicit HostWindow(NSWindow& window);
    ~HostWindow() override;

    void show() override;
    void hide() override;
    void updateChrome() override;
    void dispose() override {
        hide();
        deleteLater();
    }

    // Paints what changed since the last frame and has that part copied to the screen.
    void refresh();
    // What the window shows now, at its pixel ratio.
    QImage renderImage();
    bool isFrameless() const;

    // Height of the strip that drags a frameless window, in points.
    static constexpr double kTitleStripHeight = 28;

protected:
    // Input goes to the window's view tree first; what it leaves (the title strip) comes here.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The window system's activation is the window's key status.
    void changeEvent(QEvent* event) override;
    // A close from the window system or the close button: the window closes, and with the last
    // visible window the application terminates.
    void closeEvent(QCloseEvent* event) override;

private:
    // The title-bar button under a point of the widget: 0 close, 1 minimise, 2 zoom, -1 none.
    static int titleButtonAt(QPointF point);
    void paintTitleButtons(QPainter& painter);
    // Brings the frame painter's picture up to the window as shown now.
    void paintFrame();

    std::weak_ptr<NSWindow> window_;
    FramePainter framePainter_;
    // A refresh painted the frame that the coming paint event copies.
    bool framePending_ = false;
};

} // namespace zkv::qt
