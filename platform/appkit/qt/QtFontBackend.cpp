/*
 * Builds Qt fonts from font descriptors and measures text with them. Both measuring calls build
 * their font through fontFor against one shared 1×1 image, so the point-size scaling uses that
 * image's logical DPI, as drawing uses its device's.
 */
#include "platform/appkit/qt/QtFontBackend.h"

#include <QFontMetricsF>
#include <QImage>
#include <QString>

namespace zkv::qt {

namespace {

// Measuring on a 72-dpi image makes one point one unit, as drawing does.
const QImage& measuringDevice() {
    // A function-local static: built on the first call and shared by every later measurement.
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

} // namespace

QFont QtFontBackend::fontFor(const FontDescriptor& font, double logicalDpi, double kern) {
    QFont qtFont(QString::fromStdString(font.family));
    // Qt turns points into device units as size × dpi / 72, so scaling by 72 / dpi makes one point
    // one unit: 12 points at 96 dpi becomes 9 Qt points, drawn 9 × 96 / 72 = 12 units tall. A DPI
    // of zero or less falls back to 72, which leaves the size unchanged.
    qtFont.setPointSizeF(font.pointSize * 72.0 / (logicalDpi > 0 ? logicalDpi : 72.0));
    qtFont.setWeight(static_cast<QFont::Weight>(font.weight));
    qtFont.setItalic(font.italic);
    qtFont.setKerning(true);
    // A zero kern keeps Qt's own letter spacing; any other value adds that many units between
    // letters.
    if (kern != 0) {
        qtFont.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    }
    return qtFont;
}

FontMetrics QtFontBackend::metrics(const FontDescriptor& font) {
    const QImage& device = measuringDevice();
    QFontMetricsF measured(fontFor(font, device.logicalDpiY(), 0), &device);
    return FontMetrics{measured.ascent(), measured.descent(), measured.leading()};
}

double QtFontBackend::advance(std::string_view utf8, const FontDescriptor& font, double kern) {
    const QImage& device = measuringDevice();
    QFontMetricsF measured(fontFor(font, device.logicalDpiY(), kern), &device);
    return measured.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())));
}

} // namespace zkv::qt
