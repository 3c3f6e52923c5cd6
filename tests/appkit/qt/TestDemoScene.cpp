#include "examples/scene/DemoScene.h"
#include "platform/appkit/qt/Compositor.h"
#include "platform/appkit/qt/HostWindow.h"
#include "tests/appkit/qt/QtTestApplication.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

namespace {

using zkv::AnimationClock;

// The demo window's artwork stands on the circle of radius 130 about (225, 374.5) in the window.
QColor onArc(const QImage& image, double degrees, double windowHeight) {
    double angle = degrees * std::numbers::pi / 180;
    double x = 225 + 130 * std::cos(angle);
    double y = 374.5 + 130 * std::sin(angle);
    double ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>((windowHeight - y) * ratio));
}

// The pictures are kept in the build folder to be looked at: the folder the test program is started
// from may not be writable.
QString keptPicturePath(const std::string& name) {
    return QString::fromStdString(std::string(ZKV_BUILD_DIR) + "/" + name);
}

TEST(DemoScene, RendersRingsLoopAndHalfArcToAPicture) {
    zkv::testing::qtTestApplication();
    AnimationClock::useManualTime();
    zkv::demo::DemoScene scene = zkv::demo::DemoScene::make();
    zkv::qt::Compositor compositor;
    QImage image = compositor.renderWindowToImage(*scene.window, 2, CACurrentMediaTime());
    double height = scene.window->frame().size.height;

    const QString path = keptPicturePath("appkit-demo.png");
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();

    // The arc, unturned at the start, runs from the leftmost point over the top: half of it shows,
    // the quarter from 180 to 90 degrees.
    EXPECT_GT(onArc(image, 135, height).red(), 220);
    EXPECT_GT(onArc(image, 100, height).red(), 220);
    EXPECT_LT(onArc(image, 45, height).red(), 200);
    EXPECT_EQ(compositor.rasterCache().size(), 1u); // the rings
    AnimationClock::useSystemTime();
}

TEST(DemoScene, LoopAndArcKeepTurning) {
    zkv::testing::qtTestApplication();
    AnimationClock::useManualTime();
    zkv::demo::DemoScene scene = zkv::demo::DemoScene::make();
    zkv::qt::Compositor compositor;
    double height = scene.window->frame().size.height;
    AnimationClock::advance(0.75); // a quarter turn, counter-clockwise
    QImage turned = compositor.renderWindowToImage(*scene.window, 1, CACurrentMediaTime());
    // The drawn quarter has moved from 90…180 degrees to 180…270.
    EXPECT_GT(onArc(turned, 225, height).red(), 220);
    EXPECT_LT(onArc(turned, 135, height).red(), 200);
    AnimationClock::useSystemTime();
}

TEST(DemoScene, WindowWithoutTitleBarShowsItsOwnButtons) {
    zkv::testing::qtTestApplication();
    AnimationClock::useManualTime();
    zkv::demo::DemoScene scene = zkv::demo::DemoScene::make();
    scene.window->makeKeyAndOrderFront(nullptr);
    auto* host = dynamic_cast<zkv::qt::HostWindow*>(scene.window->host());
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isFrameless());
    QImage shown = host->renderImage();
    shown.save(keptPicturePath("appkit-demo-window.png"));
    double ratio = shown.devicePixelRatio();
    QColor close = shown.pixelColor(static_cast<int>(20 * ratio), static_cast<int>(14 * ratio));
    EXPECT_GT(close.red(), 200);
    EXPECT_LT(close.green(), 120);
    scene.window->orderOut(nullptr);
    AnimationClock::useSystemTime();
}

} // namespace
