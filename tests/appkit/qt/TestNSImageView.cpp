#include "platform/appkit/controls/NSImageView.h"
#include "platform/appkit/qt/Compositor.h"
#include "tests/appkit/PixelImages.h"
#include "tests/appkit/qt/QtTestSupport.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A picture of two pixels side by side: red, then blue.
std::shared_ptr<NSImage> redBlue() {
    return zkv::test::imageOfRGB({255, 0, 0, 0, 0, 255}, 2, 1, NSMakeSize(2, 1));
}

QColor pixelAt(const QImage& image, int x, int yUp) {
    return image.pixelColor(x, image.height() - 1 - yUp);
}

// Scaling may smooth: a colour within a few steps counts.
bool near(QColor shown, QColor expected) {
    return std::abs(shown.red() - expected.red()) < 8 && std::abs(shown.green() - expected.green()) < 8 &&
           std::abs(shown.blue() - expected.blue()) < 8;
}

TEST(NSImageView, ScalesTheImageToFitKeepingItsProportions) {
    auto window = NSWindow::initWithContentRectStyleMaskBackingDefer(
        NSMakeRect(0, 0, 100, 100), NSWindowStyleMaskTitled, NSBackingStoreBuffered, false);
    auto view = NSImageView::initWithFrame(NSMakeRect(0, 0, 100, 100));
    view->setImage(redBlue());
    window->contentView()->addSubview(view);
    zkv::qt::Compositor compositor;
    QImage shown = compositor.renderWindowToImage(*window, 1, 0);
    // 2 × 1 in a square: 100 × 50, centred, so 25 points stay empty above and below.
    EXPECT_TRUE(near(pixelAt(shown, 25, 50), Qt::red));
    EXPECT_TRUE(near(pixelAt(shown, 75, 50), Qt::blue));
    EXPECT_TRUE(near(pixelAt(shown, 25, 72), Qt::red));
    EXPECT_FALSE(near(pixelAt(shown, 25, 10), Qt::red));
    EXPECT_FALSE(near(pixelAt(shown, 75, 90), Qt::blue));
}

} // namespace
