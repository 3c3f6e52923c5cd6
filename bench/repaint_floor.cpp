// repaint_floor: what the window system alone costs a window that repaints sixty times a second.
// A bare Qt window of the drop screen's size repaints the ring the waiting loop turns in, in the
// same bands, as often as the application's frame clock ticks, copying it from a kept picture as
// the application's window does; it draws nothing. Measured as the application is:
//
//     bench/idle_cpu.sh build/bench/repaint_floor
//
// The window takes the application's title, which the script waits for.
#include "platform/appkit/qt/FrameClock.h"
#include "platform/appkit/qt/PictureRing.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

// The drop screen, in points, and the ring its loop shows in: 260 points across, the picture's
// visible pixels from 0.77 to 0.99 of its half.
constexpr int kWidth = 450;
constexpr int kHeight = 600;
const zkv::qt::PictureRing kLoop{QPointF(225, 325), 100, 131};

class FloorWindow final : public QWidget {
public:
    FloorWindow() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(kWidth, kHeight);
        setWindowTitle("HEIC Converter");
        timer_.setInterval(zkv::qt::FrameClock::kFrameMilliseconds);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { update(area_); });
        timer_.start();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        double ratio = devicePixelRatioF();
        if (frame_.size() != size() * ratio) {
            frame_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
            frame_.setDevicePixelRatio(ratio);
            frame_.fill(QColor(30, 30, 32));
        }
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : event->region()) {
            painter.drawImage(QRectF(rect), frame_,
                              QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio));
        }
    }

private:
    QRegion area_ = kLoop.region(zkv::qt::kRingBandPoints);
    QImage frame_;
    QTimer timer_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    FloorWindow window;
    window.show();
    return application.exec();
}
