#include "platform/appkit/qt/FramePainter.h"

#include "platform/appkit/qt/ImageBlits.h"
#include "platform/dispatch/dispatch.h"

#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace zkv::qt {

namespace {

// Runs `work` on a thread of Qt's global pool, which acts as the main thread meanwhile, and
// returns when it is done; at once where there is no pool or the caller is already in it.
void runOnRasterPool(const std::function<void()>& work) {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool == nullptr || pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    // Handed over under the standard library's own mutex, which the thread sanitizer sees
    // (Qt's pool is not instrumented): the work starts after the waiter releases it.
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    std::unique_lock waiting(mutex);
    pool->start([&] {
        // Taken once the waiter lets go of it in wait(): all the waiter did before comes first.
        mutex.lock();
        mutex.unlock();
        try {
            zkv::dispatch::LentMainThread lent;
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard ended(mutex);
        done = true;
        finished.notify_one();
    });
    finished.wait(waiting, [&] { return done; });
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Damage of more boxes than this is painted as the one box around it.
constexpr int kMostDamageBoxes = 128;

// The device pixels as whole points rounded out. The raster engine clips to a region of a few
// boxes (a turning ring's bands) directly; a scattered many would cost each drawing more than
// they spare.
QRegion inPoints(const QRegion& pixels, double pixelRatio) {
    auto toPoints = [pixelRatio](const QRect& box) {
        return QRectF(QPointF(box.topLeft()) / pixelRatio, QSizeF(box.size()) / pixelRatio).toAlignedRect();
    };
    if (pixels.rectCount() > kMostDamageBoxes) {
        return QRegion(toPoints(pixels.boundingRect()));
    }
    if (pixelRatio == 1) {
        return pixels;
    }
    QRegion points;
    for (const QRect& box : pixels) {
        points += toPoints(box);
    }
    return points;
}

} // namespace

const QImage& FramePainter::paint(NSWindow* window, QSizeF size, double pixelRatio, CFTimeInterval now) {
    zkv::dispatch::assertMainThread();
    QSize pixels(static_cast<int>(std::ceil(size.width() * pixelRatio)),
                 static_cast<int>(std::ceil(size.height() * pixelRatio)));
    bool whole = wholeFrameDue_ || frame_.size() != pixels || frame_.devicePixelRatio() != pixelRatio ||
                 pixelRatio != std::floor(pixelRatio);
    if (frame_.size() != pixels) {
        frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    }
    frame_.setDevicePixelRatio(pixelRatio);
    QRegion damage =
        damage_.note(window != nullptr ? window->contentView().get() : nullptr, size, pixelRatio, now);
    changed_ = whole ? QRegion(QRectF(QPointF(0, 0), size).toAlignedRect()) : inPoints(damage, pixelRatio);
    if (changed_.isEmpty()) {
        return frame_;
    }
    // In device pixels: the part of the picture this frame paints, and the box around it.
    QRegion area = QTransform::fromScale(pixelRatio, pixelRatio).map(changed_) & frame_.rect();
    QRect box = area.boundingRect();
    const void* resume = whole ? nullptr : damage_.steadyBelow();
    bool fromUnderlay = resume != nullptr && underlay_.below == resume && underlay_.area == area;
    if (fromUnderlay) {
        for (const QRect& part : area) {
            copyPixels(underlay_.pixels, part.translated(-underlay_.box.topLeft()), frame_, part.topLeft());
        }
        compositor_.setResumePoint(resume, true, nullptr);
    } else if (resume != nullptr) {
        underlay_ = Underlay{};
        compositor_.setResumePoint(resume, false, [this, resume, area, box] {
            underlay_ = Underlay{frame_.copy(box), box, area, resume};
        });
    } else {
        underlay_ = Underlay{};
        compositor_.setResumePoint(nullptr, false, nullptr);
    }
    wholeFrameDue_ = true;
    runOnRasterPool([&] { paintFrame(window, size, pixelRatio, now, whole, fromUnderlay); });
    if (!compositor_.reachedResumePoint()) {
        // What was drawn is not what was noted: start again from nothing.
        underlay_ = Underlay{};
        compositor_.setResumePoint(nullptr, false, nullptr);
        if (fromUnderlay) {
            runOnRasterPool([&] { paintFrame(window, size, pixelRatio, now, false, false); });
        }
    }
    wholeFrameDue_ = false;
    return frame_;
}

void FramePainter::paintFrame(NSWindow* window, QSizeF size, double pixelRatio, CFTimeInterval now,
                              bool whole, bool fromUnderlay) {
    QPainter painter(&frame_);
    if (!whole) {
        painter.setClipRegion(changed_);
    }
    if (!fromUnderlay) {
        painter.fillRect(QRectF(QPointF(0, 0), size), kDesktop);
    }
    if (window != nullptr) {
        compositor_.renderWindow(painter, *window, size, pixelRatio, now);
    }
}

} // namespace zkv::qt
