/*
 * Tests the conversion screen's controller: the texts and actions loaded from its interface file,
 * the order of its views, what a file drop or a cancelled file dialog does to its records, and the
 * companion button's action. ZKVCircleViewControllerTest makes the controller from its nib and
 * shows it in a window before each test. ConversionScreenPixelsTest instead loads the main
 * interface and renders its window once at a device pixel ratio of 2, and every pixel check reads
 * that one image at window points.
 */
#include "Core/View/ZKVCircleViewController.h"
#include "Core/View/ZKVThumbsViewController.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/appkit/text/NSFont.h"
#include "platform/appkit/text/NSParagraphStyle.h"
#include "platform/foundation/NSNumber.h"
#include "tests/core/ScreenTestSupport.h"
#include "tests/quartzcore/AnimationTestClock.h"

#include <cmath>

namespace {

using zkv::test::ScreenTest;
using zkv::test::text;

class ZKVCircleViewControllerTest : public ScreenTest {
protected:
    // The base SetUp runs first, then the screen's view is put into a window for the test.
    void SetUp() override {
        ScreenTest::SetUp();
        screen = ZKVCircleViewController::init("ZKVCircleView");
        window = zkv::test::windowShowing(screen);
    }

    // Builds file URLs in the given order, as a drop would deliver them.
    static std::vector<std::shared_ptr<NSURL>> urls(std::initializer_list<const char*> paths) {
        std::vector<std::shared_ptr<NSURL>> result;
        for (const char* path : paths) {
            result.push_back(NSURL::fileURLWithPath(path));
        }
        return result;
    }

    std::shared_ptr<ZKVCircleViewController> screen;
    std::shared_ptr<NSWindow> window;
};

void expectKernedAndCentred(const std::shared_ptr<NSAttributedString>& title, const std::string& expected) {
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->string(), expected);
    NSRange range;
    // Only the attributes at index 0 are read; the run-length check that follows shows they hold
    // for every character.
    NSAttributes attributes = title->attributesAtIndexEffectiveRange(0, &range);
    EXPECT_EQ(range.length, expected.size()) << "one run over the whole text";
    auto kern = std::dynamic_pointer_cast<NSNumber>(attributes[std::string(NSKernAttributeName)]);
    ASSERT_NE(kern, nullptr);
    EXPECT_DOUBLE_EQ(kern->doubleValue(), 0.5);
    auto style =
        std::dynamic_pointer_cast<NSParagraphStyle>(attributes[std::string(NSParagraphStyleAttributeName)]);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->alignment(), NSTextAlignmentCenter);
}

TEST_F(ZKVCircleViewControllerTest, TheViewShowsTheTitlesTheCompanionButtonAndTheDropState) {
    expectKernedAndCentred(screen->appTitle()->attributedStringValue(), "QIRVO HEIC Converter");
    expectKernedAndCentred(screen->qirvoBtnDescription()->attributedStringValue(), "From the creators of");

    std::shared_ptr<NSButton> companion = screen->qirvoBtn();
    // The font and colour are read at index 0 only.
    NSAttributes title = companion->attributedTitle()->attributesAtIndexEffectiveRange(0, nullptr);
    auto font = std::dynamic_pointer_cast<NSFont>(title[std::string(NSFontAttributeName)]);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->fontName(), "Helvetica-Bold");
    EXPECT_DOUBLE_EQ(font->pointSize(), 24);
    auto colour = std::dynamic_pointer_cast<NSColor>(title[std::string(NSForegroundColorAttributeName)]);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(zkv::RGBA::fromCGColor(colour->CGColor()),
              zkv::RGBA::fromCGColor(NSColor::whiteColor()->CGColor()));
    EXPECT_EQ(companion->attributedTitle()->string(), "QIRVO 2");
    EXPECT_EQ(companion->action(), "openQirvo");
    EXPECT_EQ(companion->target(), screen);

    EXPECT_EQ(screen->dropAreaView()->delegate(), screen);
    // The rings' container shows at 0.6 here, against 1.0 in a bare circle view.
    EXPECT_FLOAT_EQ(screen->circleView()->CACirclesLayer()->opacity(), 0.6f);
    EXPECT_EQ(text(screen->headerLabel()), "DROP PHOTOS HERE");
    EXPECT_EQ(text(screen->descriptionLabel()), "HEIC format only.");
    EXPECT_EQ(screen->boxButton()->title(), "or Select Files...");
    EXPECT_EQ(screen->boxButton()->action(), "openFileSelection");
}

TEST_F(ZKVCircleViewControllerTest, TheArtworkLiesOverTheInterfaceFilesViewsWithTheStateButtonOnTop) {
    const std::vector<std::shared_ptr<NSView>>& stack = screen->view()->subviews();
    ASSERT_GE(stack.size(), 5U);
    EXPECT_EQ(stack.back(), screen->boxButton()) << "lifted when the view entered the window";
    // These are the four views just below the top, in order from bottom to top.
    const std::vector<std::shared_ptr<NSView>> artwork(stack.end() - 5, stack.end() - 1);
    EXPECT_EQ(artwork,
              (std::vector<std::shared_ptr<NSView>>{screen->circleView(), screen->animatedCircle(),
                                                    screen->animatedArrow(), screen->animatedProgress()}));
    for (const std::shared_ptr<NSView>& view : artwork) {
        // Each view has the frame used by the view tests, and y grows upwards.
        EXPECT_TRUE(CGRectEqualToRect(view->frame(), NSMakeRect(0, 15, 450, 550)));
        EXPECT_FALSE(view->isFlipped());
    }
    EXPECT_EQ(stack.front(), screen->dropAreaView());
    EXPECT_TRUE(CGRectEqualToRect(screen->dropAreaView()->frame(), screen->view()->bounds()))
        << "the drop area covers the screen";

    // Each time the screen is put into a window the button comes up again.
    screen->view()->removeFromSuperview();
    // Putting another view on top before re-adding means the check that follows shows the window
    // entry lifted the button, rather than the button simply staying in place.
    screen->view()->addSubview(screen->animatedProgress());
    window->contentView()->addSubview(screen->view());
    EXPECT_EQ(screen->view()->subviews().back(), screen->boxButton());
}

TEST_F(ZKVCircleViewControllerTest, ADropTakesTheFilesInAsNewRecordsNumberedFromZero) {
    // Three names, one with a space and one in upper case, which are kept as given.
    screen->filesDropped(urls({"/photos/IMG_1.HEIC", "/photos/b.heic", "/photos/c d.heic"}));
    ASSERT_EQ(screen->imagesDataI().size(), 3U);
    const char* names[] = {"IMG_1.HEIC", "b.heic", "c d.heic"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::shared_ptr<ZKVData>& record = screen->imagesDataI()[i];
        // Ids follow the drop order, starting from 0.
        EXPECT_EQ(record->id(), static_cast<std::int64_t>(i));
        EXPECT_EQ(record->fileName(), names[i]);
        // Every record gets the png format, whatever the file's extension.
        EXPECT_EQ(record->format(), "png");
        EXPECT_EQ(record->filePath()->lastPathComponent(), names[i]);
    }
    EXPECT_FALSE(screen->imagesData().has_value()) << "the records given at creation stay untouched";
    // The processing run has started on the records; it ends here, not in a later test.
    EXPECT_TRUE(zkv::test::pumpUntil([&] { return !screen->isRunning(); }));
}

TEST_F(ZKVCircleViewControllerTest, ALaterDropReplacesTheEarlierRecords) {
    screen->filesDropped(urls({"/photos/a.heic", "/photos/b.heic"}));
    zkv::test::pumpUntil([&] { return !screen->isRunning(); });
    // The earlier record is kept to show that the later drop makes new records instead of reusing
    // them, and that numbering starts again at 0.
    std::shared_ptr<ZKVData> earlier = screen->imagesDataI()[0];
    screen->filesDropped(urls({"/photos/z.heic"}));
    zkv::test::pumpUntil([&] { return !screen->isRunning(); });
    ASSERT_EQ(screen->imagesDataI().size(), 1U);
    EXPECT_NE(screen->imagesDataI()[0], earlier);
    EXPECT_EQ(screen->imagesDataI()[0]->id(), 0);
    EXPECT_EQ(screen->imagesDataI()[0]->fileName(), "z.heic");
}

TEST_F(ZKVCircleViewControllerTest, ACancelledFileDialogLeavesTheScreenAsItWas) {
    screen->setImagesDataI({std::make_shared<ZKVData>()});
    ZKVDataList before = screen->imagesDataI();
    // The dialog is answered with cancel, so openFileSelection returns with nothing chosen.
    zkv::test::ModalAnswer cancel(zkv::test::ModalAnswer::cancel());
    screen->openFileSelection();
    EXPECT_EQ(screen->imagesDataI(), before);
    EXPECT_EQ(text(screen->headerLabel()), "DROP PHOTOS HERE");
    EXPECT_EQ(screen->boxButton()->action(), "openFileSelection");
}

TEST_F(ZKVCircleViewControllerTest, TheCompanionButtonOpensItsPageInTheBrowser) {
    std::vector<std::string> opened;
    // The opener records each URL it is given, instead of opening it, and reports success.
    NSWorkspace::setURLOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    std::shared_ptr<NSButton> companion = screen->qirvoBtn();
    // Sends the button's own action to its own target, as a click would.
    companion->sendActionTo(companion->action(), companion->target());
    zkv::PlatformServices::install(zkv::qt::QtPlatformServices::make());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/qirvo-2"}));
}

TEST(ZKVCircleViewControllerDeathTest, IsNeverMadeFromAnArchive) {
    EXPECT_DEATH(ZKVCircleViewController::initWithCoder(NSCoder::coder()),
                 "init\\(coder:\\) has not been implemented");
}

// The main window at start, drawn at a device pixel ratio of 2.
class ConversionScreenPixelsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen = loadMainInterface();
        // The window is rendered once here. at() reads this image, so later changes to the window
        // do not show in it.
        image = zkv::test::render(*window(), 2);
    }
    QColor at(NSPoint point) const { return zkv::test::pixelAt(image, *window(), point); }

    zkv::testing::AnimationTestClock clock;
    std::shared_ptr<ZKVCircleViewController> screen;
    QImage image;
};

TEST_F(ConversionScreenPixelsTest, AnEmptyCornerShowsTheTintOverTheBlur) {
    // A 450-point-wide window at ratio 2 gives an image 900 pixels wide.
    ASSERT_EQ(image.width(), 900);
    QColor corner = at(NSMakePoint(3, 3));
    for (NSPoint point : {NSMakePoint(446, 3), NSMakePoint(446, 560), NSMakePoint(3, 560)}) {
        EXPECT_EQ(at(point), corner) << "every empty corner alike";
    }
    // What lies under the tint, drawn without it; the tint (19, 20, 20) at 0.7 goes over that.
    std::shared_ptr<NSView> tint = window()->contentView()->subviews().at(1);
    // Subview 1 of the content view is taken to be the tint. It stays hidden for the rest of this
    // test, which does not change the image already rendered in SetUp.
    tint->setHidden(true);
    QColor under = zkv::test::pixelAt(zkv::test::render(*window(), 2), *window(), NSMakePoint(3, 3));
    auto over = [&](double tintChannel, int underChannel) {
        // This is source-over with the tint's alpha of 0.7, unpremultiplied. Over an opaque ground
        // with red 40, red = 19 × 0.7 + 40 × 0.3 = 25.3 and alpha is 1.
        double alpha = 0.7 + under.alphaF() * 0.3;
        return (tintChannel * 0.7 + underChannel * under.alphaF() * 0.3) / alpha;
    };
    EXPECT_NEAR(corner.red(), over(19, under.red()), 1.5);
    EXPECT_NEAR(corner.green(), over(20, under.green()), 1.5);
    EXPECT_NEAR(corner.blue(), over(20, under.blue()), 1.5);
    EXPECT_NEAR(corner.alphaF(), 0.7 + under.alphaF() * 0.3, 0.01);
}

TEST_F(ConversionScreenPixelsTest, TheRingsShowAtTheirOpacityAndFadeOutwards) {
    // The empty corner's red is the base that each ring's brightness is measured from.
    QColor ground = at(NSMakePoint(3, 3));
    // The screen's artwork is 15 points up: ring i stands at radius (260 + 5i + i^1.6) / 2 about (225,
    // 289.5). Left of the centre, where no text or loop lies, or straight above it for the outer rings, which
    // pass the window's left edge; the line is 1 point wide, so look around it.
    auto brightest = [&](int ring) {
        // For ring 3, 3^1.6 ≈ 5.80, so the radius is ≈ (260 + 15 + 5.80) / 2 ≈ 140.4, sampled near
        // x ≈ 84.6 on the centre's row. Ring 18's radius of ≈ 226 reaches past x = 0, so it is
        // sampled above the centre instead.
        double radius = (260 + 5 * ring + std::pow(ring, 1.6)) / 2;
        int best = 0;
        // Seven half-point steps over ±1.5 points catch the 1-point line wherever antialiasing
        // puts its brightest pixel.
        for (double d = -1.5; d <= 1.5; d += 0.5) {
            NSPoint point =
                radius < 220 ? NSMakePoint(225 - radius + d, 289.5) : NSMakePoint(225, 289.5 + radius + d);
            best = std::max(best, at(point).red());
        }
        return best - ground.red();
    };
    // Light grey (170) at 0.6 × (0.93 − 0.04 i) over the ground, less for an antialiased line.
    int ring3 = brightest(3);
    // Ring 3's opacity, 0.93 − 0.12 = 0.81, is scaled by the container's 0.6. The lower bound
    // allows half of that for antialiasing, and the upper bound allows 6 levels above it.
    EXPECT_GT(ring3, 0.5 * (170 - ground.red()) * 0.6 * 0.81);
    EXPECT_LT(ring3, (170 - ground.red()) * 0.6 * 0.81 + 6);
    EXPECT_GT(brightest(3), brightest(10));
    EXPECT_GT(brightest(10), brightest(16));
    // Ring 21's opacity of 0.93 − 0.84 = 0.09 is still above zero; from ring 24 on, the opacity is
    // zero or below.
    EXPECT_GT(brightest(21), 0) << "the 22nd ring still shows, faintly";
    EXPECT_LE(brightest(26), 1) << "rings past the 24th never show";
}

TEST_F(ConversionScreenPixelsTest, TheWhiteTextsAreDrawnInsideTheirBoxes) {
    struct Case {
        const char* what;
        std::shared_ptr<NSView> view;
        int letters; // white device pixels at the least
    };
    const Case cases[] = {
        {"DROP PHOTOS HERE", screen->headerLabel(), 500},
        {"QIRVO HEIC Converter", screen->appTitle(), 400},
        {"QIRVO 2, white in Helvetica-Bold 24", screen->qirvoBtn(), 400},
    };
    for (const Case& each : cases) {
        // The view's bounds are converted to window points to match at().
        NSRect box = each.view->convertRectToView(each.view->bounds(), nullptr);
        int lit = 0;
        for (double x = box.origin.x; x < CGRectGetMaxX(box); x += 0.5) {
            for (double y = box.origin.y; y < CGRectGetMaxY(box); y += 0.5) {
                // Half-point steps count device pixels; a red value over 200 stands for white
                // against the tinted ground.
                lit += at(NSMakePoint(x, y)).red() > 200 ? 1 : 0;
            }
        }
        EXPECT_GT(lit, each.letters) << each.what;
        // Nothing white just outside, left and right, on the text's line: the text fits its box.
        for (double x : {box.origin.x - 4, CGRectGetMaxX(box) + 4}) {
            EXPECT_LT(at(NSMakePoint(x, CGRectGetMidY(box))).red(), 200) << each.what;
        }
    }
}

} // namespace
