/*
 * Checks ZKVPopUpButtonCell against ZKVButtonCell's palette and by sampling pixels of a rendered
 * scene, where the format control is an enabled pop-up, actions a pull-down and formatDisabled a
 * disabled one. The palette check compares colours together with their colour space, and gradients
 * by their two ends. The drawing tests read colours at points in the 120 × 26 frame and expect the
 * grey fill, white chevrons and title, or darkness, using bezel and arrow-strip geometry worked
 * out per control size.
 */
#include "Core/Classes/ZKVButtonCell.h"
#include "Core/Classes/ZKVPopUpButtonCell.h"
#include "tests/core/CellTestSupport.h"

#include <gtest/gtest.h>

namespace {

using zkv::test::CellControl;
using zkv::test::CellScene;
using zkv::test::near;

void expectSameColor(const std::shared_ptr<NSColor>& shown, const std::shared_ptr<NSColor>& expected,
                     const char* name) {
    ASSERT_TRUE(shown && expected) << name;
    EXPECT_TRUE(shown->isEqualToColor(*expected)) << name;
    // Equal colours in different colour spaces fail here.
    EXPECT_EQ(shown->colorSpace(), expected->colorSpace()) << name;
}

void expectSameGradient(const std::shared_ptr<NSGradient>& shown, const std::shared_ptr<NSGradient>& expected,
                        const char* name) {
    ASSERT_TRUE(shown && expected) << name;
    expectSameColor(shown->startingColor(), expected->startingColor(), name);
    expectSameColor(shown->endingColor(), expected->endingColor(), name);
}

// The eight fields carry the button cell's values under the same names.
void expectButtonPalette(const ZKVPopUpButtonCell& cell) {
    auto button = ZKVButtonCell::initTextCell("");
    expectSameColor(cell.selectionTextActiveColor(), button->selectionTextActiveColor(),
                    "selectionTextActive");
    expectSameColor(cell.selectionTextInActiveColor(), button->selectionTextInActiveColor(),
                    "selectionTextInActive");
    expectSameColor(cell.textColor(), button->textColor(), "textColor");
    expectSameColor(cell.disabledTextColor(), button->disabledTextColor(), "disabledTextColor");
    expectSameColor(cell.darkStrokeColor(), button->darkStrokeColor(), "darkStrokeColor");
    expectSameGradient(cell.normarGradient(), button->normarGradient(), "normarGradient");
    expectSameGradient(cell.zkvBtnGradient(), button->zkvBtnGradient(), "zkvBtnGradient");
    expectSameColor(cell.dropShadow()->shadowColor(), button->dropShadow()->shadowColor(), "shadow colour");
    // Shadows are matched on colour, blur radius and vertical offset only.
    EXPECT_EQ(cell.dropShadow()->shadowBlurRadius(), button->dropShadow()->shadowBlurRadius());
    EXPECT_EQ(cell.dropShadow()->shadowOffset().height, button->dropShadow()->shadowOffset().height);
}

TEST(ZKVPopUpButtonCell, BothInitialisersGiveTheButtonCellsPaletteAndThePopUpsItems) {
    auto made = ZKVPopUpButtonCell::initTextCellPullsDown("PNG", false);
    expectButtonPalette(*made);
    EXPECT_EQ(made->title(), "PNG");
    CellScene scene;
    // This cell is the one the scene's interface made, not one built in code, and it must carry
    // the same palette.
    auto format = scene.cell<ZKVPopUpButtonCell>(CellControl::format);
    ASSERT_TRUE(format) << "the file's cell class makes the pop-up's cell";
    expectButtonPalette(*format);
    EXPECT_EQ(format->itemTitles(), (std::vector<std::string>{"JPEG", "PNG"}));
    EXPECT_EQ(format->titleOfSelectedItem(), "JPEG");
    EXPECT_TRUE(scene.cell<ZKVPopUpButtonCell>(CellControl::actions)->pullsDown());
}

// Frame 120 × 26 at regular size, cellSize height 26: bezel (3.5, 2.5, 113, 19), arrow strip
// centred on (106, 12).
TEST(ZKVPopUpButtonCell, AnEnabledPopUpIsAFlatGreyShadowedBezelWithWhiteChevronsAndTitle) {
    CellScene scene;
    scene.render();
    // The fill is grey 106, 106, 108 out of 255.
    const double grey = 106 / 255.0, blue = 108 / 255.0;
    EXPECT_TRUE(near(scene.at(CellControl::format, 80, 12), grey, grey, blue, 1, 1));
    EXPECT_TRUE(near(scene.at(CellControl::format, 4, 12), grey, grey, blue, 1, 1))
        << "over the inner outline";
    // The bezel ends at y = 2.5 + 19 = 21.5, so y = 22.5 lies outside it, where only the shadow
    // can colour the pixels.
    EXPECT_GT(scene.at(CellControl::format, 60, 22.5).alpha(), 25) << "shadow below";
    // The apexes of the two chevrons, and the fill between them.
    EXPECT_TRUE(near(scene.at(CellControl::format, 106, 6.5), 1, 1, 1, 1, 40));
    EXPECT_TRUE(near(scene.at(CellControl::format, 106, 17.5), 1, 1, 1, 1, 40));
    EXPECT_TRUE(near(scene.at(CellControl::format, 106, 12), grey, grey, blue, 1, 1));
    // The title "JPEG" from x = 5 over the middle of the bezel.
    QColor brightest(0, 0, 0, 0);
    // A half-pixel scan of x 5–60 and y 5–20 finds the lightest pixel, which must be near white:
    // the title's text.
    for (double y = 5; y < 20; y += 0.5) {
        for (double x = 5; x < 60; x += 0.5) {
            QColor shown = scene.at(CellControl::format, x, y);
            if (shown.lightness() > brightest.lightness()) {
                brightest = shown;
            }
        }
    }
    EXPECT_TRUE(near(brightest, 1, 1, 1, 1, 12));
}

TEST(ZKVPopUpButtonCell, TheChevronsStandCentredInTheArrowStripAtEveryControlSize) {
    struct Case {
        NSControlSize size;
        double dx, dy, dw, dh; // the bezel from the frame and the height of cellSize
        double strip, k1;
    };
    const Case cases[] = {{NSControlSizeRegular, 3.5, 2.5, 7, 7, 21, 2},
                          {NSControlSizeSmall, 3.5, 1.5, 7, 6, 18, 2},
                          {NSControlSizeMini, 1.5, 0.5, 4, 2, 15, 1.5}};
    for (const Case& c : cases) {
        CellScene scene;
        auto cell = scene.cell<ZKVPopUpButtonCell>(CellControl::format);
        cell->setControlSize(c.size);
        scene.render();
        // For the regular size: height = 26 − 7 = 19, cx = 3.5 + 120 − 7 − 21 / 2 = 106, cy = 2.5
        // + 19 / 2 = 12 and reach = 2 × 2 + 2 = 6, so the apexes are sampled at y = 6.5 and 17.5,
        // as in the test above.
        double height = cell->cellSize().height - c.dh;
        double cx = c.dx + 120 - c.dw - c.strip / 2;
        double cy = c.dy + height / 2;
        double reach = 2 * c.k1 + 2;
        EXPECT_TRUE(near(scene.at(CellControl::format, cx, cy - reach + 0.5), 1, 1, 1, 1, 40)) << c.size;
        EXPECT_TRUE(near(scene.at(CellControl::format, cx, cy + reach - 0.5), 1, 1, 1, 1, 40)) << c.size;
        // Just beyond the upper apex, and at the centre between the chevrons, the pixels must stay
        // dark.
        EXPECT_LT(scene.at(CellControl::format, cx, cy - reach - 1).lightness(), 150) << c.size;
        EXPECT_LT(scene.at(CellControl::format, cx, cy).lightness(), 150) << c.size;
    }
}

TEST(ZKVPopUpButtonCell, APullDownDrawsOneOpenFigure) {
    CellScene scene;
    scene.render();
    // (102.5, 10) → (109.5, 10) → (106, 14): its base at y = 10, nothing at the chevrons' apexes.
    EXPECT_TRUE(near(scene.at(CellControl::actions, 104, 9.5), 1, 1, 1, 1, 40));
    EXPECT_TRUE(near(scene.at(CellControl::actions, 108, 10), 1, 1, 1, 1, 40));
    // The pop-up's chevron apexes must stay dark here.
    EXPECT_LT(scene.at(CellControl::actions, 106, 6.5).lightness(), 150);
    EXPECT_LT(scene.at(CellControl::actions, 106, 17.5).lightness(), 150);
}

TEST(ZKVPopUpButtonCell, ADisabledPopUpKeepsItsShadowedOutlineAndShowsNoFillTitleOrArrows) {
    CellScene scene;
    scene.render();
    EXPECT_GT(scene.at(CellControl::formatDisabled, 60, 22.5).alpha(), 25) << "shadow below";
    EXPECT_LT(scene.at(CellControl::formatDisabled, 60, 12).alpha(), 16) << "no fill inside";
    // Every half-pixel of the 120 × 26 frame is checked; a pixel with alpha above 40 and lightness
    // above 100 would be a fill, title or arrow.
    for (double y = 0; y < 26; y += 0.5) {
        for (double x = 0; x < 120; x += 0.5) {
            QColor shown = scene.at(CellControl::formatDisabled, x, y);
            ASSERT_FALSE(shown.alpha() > 40 && shown.lightness() > 100)
                << "something bright at " << x << ", " << y;
        }
    }
}

} // namespace
