/*
 * Tests the button cell's fourteen defaults, the properties the interface file sets, and its
 * drawing. The pixel tests build a CellScene with one button per CellControl, fetch a cell by its
 * control, change it, render, and read device pixels back at point coordinates; the device pixel
 * ratio of 2 is why points are sampled in half-point steps. Fills are checked against a
 * top-to-bottom gradient over the bezel (1.5, 1.5, 97, 26), borders against their width and
 * colour, and titles and images against the cell's state, masks and image position.
 */
#include "Core/Classes/ZKVButtonCell.h"
#include "tests/appkit/PixelImages.h"
#include "tests/core/CellTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using zkv::test::CellControl;
using zkv::test::CellScene;
using zkv::test::near;
using Space = NSColor::Space;

// Each component is compared exactly, so the expected numbers must be the very doubles the cell
// was given, and the colour space is checked too. ASSERT_TRUE returns only from this helper, so
// the caller carries on after a null colour.
void expectColor(const std::shared_ptr<NSColor>& color, double red, double green, double blue, double alpha,
                 Space space, const std::string& name) {
    ASSERT_TRUE(color) << name;
    EXPECT_EQ(color->redComponent(), red) << name;
    EXPECT_EQ(color->greenComponent(), green) << name;
    EXPECT_EQ(color->blueComponent(), blue) << name;
    EXPECT_EQ(color->alphaComponent(), alpha) << name;
    EXPECT_EQ(color->colorSpace(), space) << name;
}

// These are the fourteen defaults: eight colours, the border width, four gradients and the shadow.
void expectDefaults(const ZKVButtonCell& cell) {
    expectColor(cell.textColor(), 1, 1, 1, 1, Space::calibratedWhite, "textColor");
    expectColor(cell.buttonColor(), 0.5, 0.5, 0.5, 1, Space::calibratedWhite, "buttonColor");
    EXPECT_EQ(cell.borderWidth(), 1.0);
    expectColor(cell.borderColor(), 0.5, 0.5, 0.5, 1, Space::calibratedWhite, "borderColor");
    expectColor(cell.selectionTextActiveColor(), 1, 1, 1, 1, Space::calibratedWhite,
                "selectionTextActiveColor");
    expectColor(cell.selectionTextInActiveColor(), 1, 1, 1, 1, Space::calibratedWhite,
                "selectionTextInActiveColor");
    // This colour is fully transparent, so a disabled title draws nothing, as the title test below
    // checks.
    expectColor(cell.disabledTextColor(), 1, 1, 1, 0, Space::deviceRGB, "disabledTextColor");
    expectColor(cell.strokeColor(), 0.141, 0.141, 0.141, 0.5, Space::deviceRGB, "strokeColor");
    expectColor(cell.darkStrokeColor(), 0.141, 0.141, 0.141, 0.5, Space::deviceRGB, "darkStrokeColor");
    expectColor(cell.pushedGradien()->startingColor(), 0.251, 0.251, 0.255, 0.6, Space::deviceRGB,
                "pushed start");
    expectColor(cell.pushedGradien()->endingColor(), 0.118, 0.118, 0.118, 0.6, Space::deviceRGB,
                "pushed end");
    expectColor(cell.hightlightGradien()->startingColor(), 0.451, 0.451, 0.455, 0.6, Space::deviceRGB,
                "highlight start");
    expectColor(cell.hightlightGradien()->endingColor(), 0.318, 0.318, 0.318, 0.6, Space::deviceRGB,
                "highlight end");
    expectColor(cell.normarGradient()->startingColor(), 0.251, 0.251, 0.255, 0.6, Space::deviceRGB,
                "normar start");
    expectColor(cell.normarGradient()->endingColor(), 0.118, 0.118, 0.118, 0.6, Space::deviceRGB,
                "normar end");
    // The normar gradient has the same colours as the pushed gradient but must still be a
    // different object.
    EXPECT_NE(cell.normarGradient(), cell.pushedGradien()) << "an object of its own";
    expectColor(cell.zkvBtnGradient()->startingColor(), 106 / 255.0, 106 / 255.0, 108 / 255.0, 1,
                Space::calibratedRGB, "zkvBtn start");
    expectColor(cell.zkvBtnGradient()->endingColor(), 106 / 255.0, 106 / 255.0, 108 / 255.0, 1,
                Space::calibratedRGB, "zkvBtn end");
    expectColor(cell.dropShadow()->shadowColor(), 0, 0, 0, 1, Space::calibratedWhite, "shadow");
    EXPECT_EQ(cell.dropShadow()->shadowBlurRadius(), 4.0);
    EXPECT_EQ(cell.dropShadow()->shadowOffset().width, 0.0);
    EXPECT_EQ(cell.dropShadow()->shadowOffset().height, -1.0);
}

// A 16 × 16 point image of one pixel, red or blue.
std::shared_ptr<NSImage> square(bool blue = false) {
    // Three bytes make one pixel, stretched over 16 × 16 points, so every drawn point of the image
    // has the same colour.
    return zkv::test::imageOfRGB(blue ? std::vector<std::uint8_t>{0, 0, 255}
                                      : std::vector<std::uint8_t>{255, 0, 0},
                                 1, 1, NSMakeSize(16, 16));
}

TEST(ZKVButtonCell, EveryInitialiserSetsTheFourteenDefaults) {
    // Covers each of the three ways a cell is made: by title, by image, and from the interface
    // file through CellScene's plain button.
    expectDefaults(*ZKVButtonCell::initTextCell("Go"));
    auto image = square();
    auto imageCell = ZKVButtonCell::initImageCell(image);
    expectDefaults(*imageCell);
    EXPECT_EQ(imageCell->image(), image);
    CellScene scene;
    auto plain = scene.cell<ZKVButtonCell>(CellControl::plain);
    ASSERT_TRUE(plain) << "the file's cell class makes the button's cell";
    expectDefaults(*plain);
    EXPECT_EQ(plain->title(), "Go");
}

TEST(ZKVButtonCell, TheFileSetsTheFourSettablePropertiesByKeyAndLeavesTheConstants) {
    CellScene scene;
    // The custom button in the file sets textColor, buttonColor, borderWidth and borderColor.
    // disabledTextColor is not among them, so it keeps its default.
    auto custom = scene.cell<ZKVButtonCell>(CellControl::custom);
    ASSERT_TRUE(custom);
    expectColor(custom->textColor(), 1, 1, 0, 1, Space::calibratedRGB, "textColor");
    expectColor(custom->buttonColor(), 0, 0, 1, 1, Space::calibratedRGB, "buttonColor");
    EXPECT_EQ(custom->borderWidth(), 2.0);
    expectColor(custom->borderColor(), 1, 0, 0, 1, Space::calibratedRGB, "borderColor");
    expectColor(custom->disabledTextColor(), 1, 1, 1, 0, Space::deviceRGB, "disabledTextColor");
}

// The fill at a point of the bezel (1.5, 1.5, 97, 26) of a 100 × 30 button, away from the title
// and from the reach of the border's shadow: a gradient runs from its start colour at the top
// to its end colour at the bottom.
struct Fill {
    // top and bottom are the grey used for red and green, and topBlue and bottomBlue the blue, at
    // the bezel's top and bottom edges. alpha is the same over the whole height.
    double top, topBlue, bottom, bottomBlue, alpha;
};
// flatGrey is the default buttonColor of 0.5. pushed and highlighted carry the start and end
// colours of the pushed and hightlight gradients.
constexpr Fill flatGrey{0.5, 0.5, 0.5, 0.5, 1};
constexpr Fill pushed{0.251, 0.255, 0.118, 0.118, 0.6};
constexpr Fill highlighted{0.451, 0.455, 0.318, 0.318, 0.6};

void expectFill(const CellScene& scene, CellControl which, const Fill& fill, const std::string& name) {
    // Both rows are sampled at x = 20, left of the title.
    for (double y : {10.0, 19.0}) {
        // The centre of the device pixel sampled.
        double t = (y + 0.25 - 1.5) / 26;
        // The value runs linearly from top to bottom. For pushed at y = 10: t = (10 + 0.25 − 1.5)
        // / 26 ≈ 0.337, so grey = 0.251 + (0.118 − 0.251) × 0.337 ≈ 0.206.
        double grey = fill.top + (fill.bottom - fill.top) * t;
        double blue = fill.topBlue + (fill.bottomBlue - fill.topBlue) * t;
        QColor shown = scene.at(which, 20, y);
        EXPECT_TRUE(near(shown, grey, grey, blue, fill.alpha))
            << name << " at y " << y << ": " << shown.red() << " " << shown.green() << " " << shown.blue()
            << " " << shown.alpha();
    }
}

TEST(ZKVButtonCell, TheFillFollowsTheStateByTheMasks) {
    // Each case names the control to fetch, a change to make before rendering, and the fill
    // expected after it.
    struct Case {
        const char* name;
        CellControl control;
        std::function<void(ZKVButtonCell&)> change;
        Fill fill;
    };
    // In the names, the pair of numbers is showsStateBy/highlightsBy: 12 is gray | background, 14
    // adds push-in, and 6 is gray | push-in. A pressed plain button takes the pushed gradient. An
    // on toggle with highlightsBy 14 or 12, and any disabled button, take the highlight gradient.
    // Every other case keeps a flat buttonColor, including an on toggle with highlightsBy 6.
    const Case cases[] = {
        {"normal", CellControl::plain, [](ZKVButtonCell&) {}, flatGrey},
        {"pressed", CellControl::plain, [](ZKVButtonCell& cell) { cell.setHighlighted(true); }, pushed},
        {"on, masks 12/14", CellControl::toggle, [](ZKVButtonCell&) {}, highlighted},
        {"on and pressed, masks 12/14", CellControl::toggle,
         [](ZKVButtonCell& cell) { cell.setHighlighted(true); }, highlighted},
        {"off and pressed, masks 12/14", CellControl::toggle,
         [](ZKVButtonCell& cell) {
             cell.setState(NSControlStateValueOff);
             cell.setHighlighted(true);
         },
         flatGrey},
        {"disabled", CellControl::disabled, [](ZKVButtonCell&) {}, highlighted},
        {"disabled and pressed", CellControl::disabled,
         [](ZKVButtonCell& cell) { cell.setHighlighted(true); }, highlighted},
        {"masks 12/12 on", CellControl::toggle,
         [](ZKVButtonCell& cell) { cell.setHighlightsBy(NSChangeGrayCellMask | NSChangeBackgroundCellMask); },
         highlighted},
        {"masks 12/6 on, not pressed", CellControl::toggle,
         [](ZKVButtonCell& cell) { cell.setHighlightsBy(NSChangeGrayCellMask | NSPushInCellMask); },
         flatGrey},
        {"a new buttonColor",
         CellControl::plain,
         [](ZKVButtonCell& cell) { cell.setButtonColor(NSColor::colorWithWhiteAlpha(0.2, 1)); },
         {0.2, 0.2, 0.2, 0.2, 1}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh scene, so no change carries into the next case.
        CellScene scene;
        auto cell = scene.cell<ZKVButtonCell>(c.control);
        ASSERT_TRUE(cell) << c.name;
        c.change(*cell);
        scene.render();
        expectFill(scene, c.control, c.fill, c.name);
    }
}

TEST(ZKVButtonCell, TheBorderHasItsWidthAndColourOverTheFill) {
    CellScene scene;
    // The button is pressed so that the fill inside, the pushed gradient, differs from the grey
    // border.
    scene.cell<ZKVButtonCell>(CellControl::plain)->setHighlighted(true);
    scene.render();
    // Device pixels across the left edge at mid height: the border of width 1 stands on x = 1.5.
    for (double x : {1.0, 1.5}) {
        // A border of width 1 centred on the bezel edge at 1.5 covers 1.0 to 2.0, which is the two
        // device pixels at 1.0 and 1.5.
        EXPECT_TRUE(near(scene.at(CellControl::plain, x, 15), 0.5, 0.5, 0.5, 1, 1)) << x;
    }
    EXPECT_LT(scene.at(CellControl::plain, 0.5, 15).alpha(), 255) << "outside: only the shadow";
    EXPECT_FALSE(near(scene.at(CellControl::plain, 2, 15), 0.5, 0.5, 0.5, 1)) << "inside: the pressed fill";
    // Width 2 in red around a flat blue fill.
    for (double x : {0.5, 1.0, 1.5, 2.0}) {
        // A border of width 2 centred on 1.5 covers 0.5 to 2.5, so four device pixels are red and
        // the blue fill starts at 2.5.
        EXPECT_TRUE(near(scene.at(CellControl::custom, x, 15), 1, 0, 0, 1, 1)) << x;
    }
    EXPECT_TRUE(near(scene.at(CellControl::custom, 2.5, 15), 0, 0, 1, 1, 1));
    EXPECT_TRUE(near(scene.at(CellControl::custom, 20, 15), 0, 0, 1, 1, 1));
}

TEST(ZKVButtonCell, OnlyAnEnabledButtonCastsAShadowBelowItsBezel) {
    CellScene scene;
    scene.render();
    // The border ends at y = 28; the shadow falls 1 point down, blurred.
    EXPECT_GT(scene.at(CellControl::plain, 50, 28.5).alpha(), 25);
    EXPECT_GT(scene.at(CellControl::plain, 50, 29.5).alpha(), 5);
    for (double y : {28.0, 28.5, 29.0, 29.5}) {
        EXPECT_EQ(scene.at(CellControl::disabled, 50, y).alpha(), 0) << y;
    }
    // Turning the button off takes its shadow away.
    scene.cell<ZKVButtonCell>(CellControl::plain)->setEnabled(false);
    scene.render();
    EXPECT_EQ(scene.at(CellControl::plain, 50, 28.5).alpha(), 0);
}

// The brightest device pixel of the title's middle area, by the sum of its channels.
QColor brightestInTitleArea(const CellScene& scene, CellControl which) {
    // The search starts from transparent black and keeps a pixel only when it is strictly
    // brighter. Ties therefore keep the first pixel found, and an all-black area returns
    // transparent black.
    QColor brightest(0, 0, 0, 0);
    // Half-point steps visit each device pixel of the area from (35, 8) to (65, 22) exactly once.
    for (double y = 8; y < 22; y += 0.5) {
        for (double x = 35; x < 65; x += 0.5) {
            QColor shown = scene.at(which, x, y);
            if (shown.red() + shown.green() + shown.blue() >
                brightest.red() + brightest.green() + brightest.blue()) {
                brightest = shown;
            }
        }
    }
    return brightest;
}

TEST(ZKVButtonCell, TheTitleIsWhiteWhileEnabledAndInvisibleWhenDisabled) {
    CellScene scene;
    scene.render();
    // Even with a tolerance of 12, the brightest pixel must be close to pure white.
    EXPECT_TRUE(near(brightestInTitleArea(scene, CellControl::plain), 1, 1, 1, 1, 12));
    EXPECT_TRUE(near(brightestInTitleArea(scene, CellControl::custom), 1, 1, 0, 1, 12))
        << "its own textColor";
    // Disabled: each row of the title's area is the fill of that row, as beside the title.
    for (double y = 8; y < 22; y += 0.5) {
        // The fill changes only from row to row, so the pixel at x = 20 in the same row is what
        // the title area must match once the zero-alpha disabledTextColor draws nothing.
        QColor beside = scene.at(CellControl::disabled, 20, y);
        for (double x = 35; x < 65; x += 0.5) {
            ASSERT_TRUE(near(scene.at(CellControl::disabled, x, y), beside.redF(), beside.greenF(),
                             beside.blueF(), beside.alphaF(), 1))
                << x << ", " << y;
        }
    }
}

TEST(ZKVButtonCell, TheAlternatesShowWhileHeldWithMasks0And1AndWhileOnWithMasks1And3) {
    struct Case {
        const char* name;
        NSCellStyleMask showsStateBy, highlightsBy;
        bool held;
        NSControlStateValue state;
        bool alternate;
    };
    const Case cases[] = {
        {"0/1 held", NSNoCellMask, NSContentsCellMask, true, NSControlStateValueOff, true},
        {"0/1 not held", NSNoCellMask, NSContentsCellMask, false, NSControlStateValueOff, false},
        {"1/3 on", NSContentsCellMask, NSContentsCellMask | NSPushInCellMask, false, NSControlStateValueOn,
         true},
        {"1/3 off and held", NSContentsCellMask, NSContentsCellMask | NSPushInCellMask, true,
         NSControlStateValueOff, false},
        {"0/6 held", NSNoCellMask, NSPushInCellMask | NSChangeGrayCellMask, true, NSControlStateValueOff,
         false},
    };
    for (const Case& c : cases) {
        CellScene scene;
        auto cell = scene.cell<ZKVButtonCell>(CellControl::plain);
        // An empty title and a red image, against the alternate title "Go" and a blue image.
        cell->setTitle("");
        cell->setAlternateTitle("Go");
        cell->setImage(square());
        cell->setAlternateImage(square(true));
        cell->setImagePosition(NSImageLeft);
        cell->setShowsStateBy(c.showsStateBy);
        cell->setHighlightsBy(c.highlightsBy);
        cell->setHighlighted(c.held);
        cell->setState(c.state);
        scene.render();
        // The two bools are compared, so the white title must appear exactly when the alternate is
        // expected and be absent otherwise.
        EXPECT_EQ(near(brightestInTitleArea(scene, CellControl::plain), 1, 1, 1, 1, 12), c.alternate)
            << c.name;
        // Source-atop keeps the alpha of the fill under the image.
        QColor image = scene.at(CellControl::plain, 14, 14);
        // Only the colour is checked; the expected alpha is taken from the pixel itself.
        EXPECT_TRUE(near(image, c.alternate ? 0 : 1, 0, c.alternate ? 1 : 0, image.alphaF(), 8)) << c.name;
    }
}

TEST(ZKVButtonCell, ABezelStandsAPointHigherAtSmallAndMiniSize) {
    for (NSControlSize size : {NSControlSizeRegular, NSControlSizeSmall, NSControlSizeMini}) {
        CellScene scene;
        // The disabled button is used because it casts no shadow, which leaves the pixels just
        // above and below its border empty.
        scene.cell<ZKVButtonCell>(CellControl::disabled)->setControlSize(size);
        scene.render();
        // The top border, of width 1, on y = 1.5 at regular size and on y = 0.5 at the others.
        double top = size == NSControlSizeRegular ? 1.5 : 0.5;
        EXPECT_TRUE(near(scene.at(CellControl::disabled, 50, top - 0.5), 0.5, 0.5, 0.5, 1, 1)) << size;
        EXPECT_TRUE(near(scene.at(CellControl::disabled, 50, top), 0.5, 0.5, 0.5, 1, 1)) << size;
        EXPECT_EQ(scene.at(CellControl::disabled, 50, top - 1).alpha(), 0) << size;
        // The bottom border lies 26 points below the top one: at 27.5 at regular size and at 26.5
        // at small and mini size, with nothing half a point further down.
        EXPECT_TRUE(near(scene.at(CellControl::disabled, 50, top + 26), 0.5, 0.5, 0.5, 1, 1)) << size;
        EXPECT_EQ(scene.at(CellControl::disabled, 50, top + 26.5).alpha(), 0) << size;
    }
}

TEST(ZKVButtonCell, TheImageStandsByItsPositionAtItsOwnSizeAndFadesWhenDisabled) {
    struct Case {
        NSCellImagePosition position;
        double left; // the image's left edge; it spans 16 points
    };
    // Bezel (1.5, 1.5, 97, 26); the image's top edge at 6.5.
    const Case cases[] = {{NSImageOnly, 41}, {NSImageLeft, 6.5}, {NSImageRight, 77.5}};
    for (const Case& c : cases) {
        CellScene scene;
        auto cell = scene.cell<ZKVButtonCell>(CellControl::plain);
        cell->setImage(square());
        cell->setImagePosition(c.position);
        cell->setTitle("");
        scene.render();
        // These points lie just inside the top-left and bottom-right corners of the 16-point
        // image, whose bottom edge is at 22.5.
        EXPECT_TRUE(near(scene.at(CellControl::plain, c.left + 1, 7), 1, 0, 0, 1, 8)) << c.position;
        EXPECT_TRUE(near(scene.at(CellControl::plain, c.left + 15, 21.5), 1, 0, 0, 1, 8)) << c.position;
        // These points lie just outside the image, to the left and above. The wide tolerance of 60
        // only requires each pixel to be far from red.
        EXPECT_FALSE(near(scene.at(CellControl::plain, c.left - 0.5, 14), 1, 0, 0, 1, 60)) << c.position;
        EXPECT_FALSE(near(scene.at(CellControl::plain, c.left + 1, 6), 1, 0, 0, 1, 60)) << c.position;
        cell->setEnabled(false);
        scene.render();
        // Six tenths of red over the disabled fill, which keeps its own alpha.
        double grey = 0.451 + (0.318 - 0.451) * (14.25 - 1.5) / 26;
        EXPECT_TRUE(near(scene.at(CellControl::plain, c.left + 8, 14), 0.6 + 0.4 * grey, 0.4 * grey,
                         0.4 * grey, 0.6, 6))
            << c.position;
    }
}

TEST(ZKVButtonCell, ATemplateImageIsLeftToTheButtonCellsOwnDrawingInTheBezel) {
    CellScene scene;
    auto cell = scene.cell<ZKVButtonCell>(CellControl::plain);
    auto image = square();
    image->setTemplate(true);
    cell->setImage(image);
    cell->setImagePosition(NSImageLeft);
    cell->setTitle("");
    scene.render();
    // Centred in the bezel (1.5, 1.5, 97, 26) rather than 5 points from its left edge.
    EXPECT_TRUE(near(scene.at(CellControl::plain, 43, 14), 1, 0, 0, 1, 8));
    // x = 8 is where NSImageLeft would put a plain image, 5 points in from the bezel; a template
    // image leaves no red there.
    EXPECT_FALSE(near(scene.at(CellControl::plain, 8, 14), 1, 0, 0, 1, 60));
}

TEST(ZKVButtonCell, EveryDrawOfATexturedButtonWritesItsImagePositionOnce) {
    CellScene scene;
    // Each capture starts before its render, so every render's lines land in their own string.
    testing::internal::CaptureStdout();
    scene.render();
    std::string first = testing::internal::GetCapturedStdout();
    // A frame in which nothing changed shows what the buttons drew: no draw, no line.
    testing::internal::CaptureStdout();
    scene.render();
    std::string unchanged = testing::internal::GetCapturedStdout();
    scene.markForDisplay();
    testing::internal::CaptureStdout();
    scene.render();
    std::string again = testing::internal::GetCapturedStdout();
    // Four buttons of style 11 and one of style 8 (image left); the one of style 1 writes nothing.
    const std::string expected = "imagePosition: 0\nimagePosition: 0\nimagePosition: 0\nimagePosition: 0\n"
                                 "imagePosition: 2\n";
    EXPECT_EQ(first, expected);
    EXPECT_EQ(unchanged, "");
    EXPECT_EQ(again, expected);
}

TEST(ZKVButtonCell, AButtonOfAnotherBezelStyleShowsNothing) {
    CellScene scene;
    // The rounded button's whole 100 × 30 area stays transparent even with an image set.
    scene.cell<ZKVButtonCell>(CellControl::rounded)->setImage(square());
    scene.render();
    for (double y = 0; y < 30; y += 0.5) {
        for (double x = 0; x < 100; x += 0.5) {
            ASSERT_EQ(scene.at(CellControl::rounded, x, y).alpha(), 0) << x << ", " << y;
        }
    }
}

} // namespace
