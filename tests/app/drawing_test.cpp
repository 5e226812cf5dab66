// The board, the cursor marker and the side panel as they stand in the framebuffer.
#include <gtest/gtest.h>

#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

using platform::clAqua;
using platform::clBlack;
using platform::clLime;
using platform::clRed;
using platform::clWhite;
using platform::clYellow;

// Whether any pixel of a box holds the colour.
bool BoxHolds(const TGameForm& f, int x1, int y1, int x2, int y2, TColor colour) {
    // The upper bounds are exclusive, so callers pass x + width and y + height as they are; a box
    // of no width or height holds nothing and gives false.
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (f.Canvas.Pixel(x, y) == colour) return true;
    return false;
}

TEST(DrawBoard, CellsStandOnTheirPitchInTheirSpritesColours) {
    Game g;
    // Cell (r, c) at (36c + 140, 36r - 30): wall (1, 1), atom "H" (2, 2), atom "O" (4, 3), floor (3, 4).
    EXPECT_EQ(g.Pixel(176, 6), SpriteColour(1));
    // A cell is 36 pixels wide and high, so wall (1, 1) covers 176..211 by 6..41. Checking its
    // first and last corner shows that the sprite fills the whole pitch.
    EXPECT_EQ(g.Pixel(176 + 35, 6 + 35), SpriteColour(1));
    EXPECT_EQ(g.Pixel(212, 42), SpriteColour(game::SpriteNumberOf('H')));
    EXPECT_EQ(g.Pixel(36 * 3 + 140, 36 * 4 - 30), SpriteColour(game::SpriteNumberOf('O')));
    EXPECT_EQ(g.Pixel(36 * 4 + 140 + 20, 36 * 3 - 30 + 20), SpriteColour(0));
    // Nothing beyond the level's rectangle: column 10 and row 6 stay black.
    EXPECT_EQ(g.Pixel(36 * 10 + 140, 6), clBlack);
    // Level 1 is 9 cells wide and 5 high. Column 9 ends at x = 499 and row 5 at y = 185, so x =
    // 500 and y = 186 are the first pixels past the board.
    EXPECT_EQ(g.Pixel(176, 36 * 6 - 30), clBlack);
}

TEST(DrawCell, CrossedPunctuationAndCodesWithoutASprite) {
    Game g;
    TGameForm& f = *g.form;
    // The position is in pixels, not cells, and y = 300 lies below the last row of the board. The
    // codes are crossed: '$' comes before '%' in ASCII but takes the later sprite, 39 against 38.
    f.DrawCell('$', 300, 300);
    EXPECT_EQ(g.Pixel(300, 300), SpriteColour(39));
    f.DrawCell('%', 300, 300);
    EXPECT_EQ(g.Pixel(300, 300), SpriteColour(38));
    // The pixel still holds sprite 38 from the '%' above, so finding that colour after each code
    // shows that nothing else was painted over it.
    for (std::uint8_t code : {std::uint8_t{'a'}, std::uint8_t{'#'}, std::uint8_t{' '}, std::uint8_t{0}}) {
        f.DrawCell(code, 300, 300);
        EXPECT_EQ(g.Pixel(300, 300), SpriteColour(38)) << int{code};
    }
}

TEST(CursorMarker, TheDotAtTheStartCell) {
    Game g;
    // The cursor starts on the "H" at (2, 2), whose cell begins at (212, 42). The marker's box is
    // offset by (22, 4) from there, which gives (234, 46).
    const TColor under = SpriteColour(game::SpriteNumberOf('H'));
    // Box (234, 46)-(242, 54): dot pixels 234..241 x 46..53, outlined black, filled lime.
    EXPECT_EQ(g.Pixel(238, 50), clLime);
    EXPECT_EQ(g.Pixel(234, 50), clBlack);
    EXPECT_EQ(g.Pixel(241, 50), clBlack);
    EXPECT_EQ(g.Pixel(238, 46), clBlack);
    EXPECT_EQ(g.Pixel(242, 50), under);
    EXPECT_EQ(g.Pixel(238, 54), under);
    EXPECT_EQ(g.Pixel(234, 46), under);  // the box's corner lies outside the round dot
    // The block saved under it holds the sprite, not the dot.
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j) EXPECT_EQ(g.form->Marker.Background()[i][j], under);
}

TEST(CursorMarker, EnterOnAnAtomTurnsItYellowAndBackToLime) {
    Game g;
    // The first Enter leaves the name box. Without it, the next Enter would be spent there and not
    // reach the atom.
    g.CommitName();
    g.app.Key(game::kKeyEnter);
    EXPECT_EQ(g.form->State.Selected, 1);
    EXPECT_EQ(g.Pixel(238, 50), clYellow);
    g.app.Key(game::kKeyEnter);
    EXPECT_EQ(g.form->State.Selected, 0);
    EXPECT_EQ(g.Pixel(238, 50), clLime);
}

TEST(CursorMarker, EnterOnFloorRedrawsTheDotAndSelectsNothing) {
    Game g;
    g.CommitName();
    g.app.Key(game::kKeyDown);  // (3, 2) is floor
    g.app.Key(game::kKeyEnter);
    EXPECT_EQ(g.form->State.Selected, 0);
    // One row down adds 36 to the dot's centre: 50 + 36 = 86.
    EXPECT_EQ(g.Pixel(238, 86), clLime);
}

TEST(CursorMarker, MovingAwayPaintsBackWhatWasUnderIt) {
    Game g;
    g.CommitName();
    // This has to be a copy, since the key press below repaints the same canvas. It is taken after
    // the name is committed, so the comparison covers the move alone.
    const std::vector<TColor> before = g.form->Canvas.Pixels();
    g.app.Key(game::kKeyRight);
    EXPECT_EQ(g.form->State.CursorCol, 3);
    const TColor atom = SpriteColour(game::SpriteNumberOf('H'));
    // The block put back is 10 by 10 pixels, two more each way than the dot's 8 by 8.
    for (int y = 46; y <= 55; ++y)
        for (int x = 234; x <= 243; ++x) EXPECT_EQ(g.Pixel(x, y), atom) << x << "," << y;
    // The new cell, floor, got the dot and its block is saved.
    EXPECT_EQ(g.Pixel(36 * 3 + 166, 50), clLime);
    // Floor here, not lime, means the block was captured before the dot was drawn over it.
    EXPECT_EQ(g.form->Marker.Background()[5][5], SpriteColour(0));
    // Only the two blocks changed.
    const std::vector<TColor>& after = g.form->Canvas.Pixels();
    for (int y = 0; y < 533; ++y)
        for (int x = 0; x < 692; ++x) {
            // Both ranges are inclusive and lie one cell apart: 234 + 36 = 270 and 243 + 36 = 279.
            const bool inBlocks = y >= 46 && y <= 55 && ((x >= 234 && x <= 243) || (x >= 270 && x <= 279));
            if (!inBlocks) {
                // The pixels are stored row by row, 692 to a row. The assertion ends the test at
                // the first difference, so a wrong redraw does not report thousands of pixels.
                ASSERT_EQ(after[y * 692 + x], before[y * 692 + x]) << x << "," << y;
            }
        }
}

TEST(CursorMarker, RestoreBeforeAnyCapturePaintsBlack) {
    GameDir dir;
    platform::HeadlessApplication app;
    // The form is built but never run, so no startup has drawn a marker or captured a block.
    TGameForm form(app);
    // A white window makes the black block visible and shows where it ends.
    form.Canvas.Brush.Color = clWhite;
    form.Canvas.Rectangle(0, 0, 692, 533);
    // Cell (3, 5) begins at (36 * 5 + 140, 36 * 3 - 30) = (320, 78), so the block covers 342..351
    // by 82..91.
    form.State.CursorRow = 3;
    form.State.CursorCol = 5;
    form.RestoreCursorBackground();
    for (int y = 78 + 4; y <= 78 + 13; ++y)
        for (int x = 320 + 22; x <= 320 + 31; ++x) EXPECT_EQ(form.Canvas.Pixel(x, y), clBlack) << x << "," << y;
    EXPECT_EQ(form.Canvas.Pixel(320 + 21, 82), clWhite);
    EXPECT_EQ(form.Canvas.Pixel(320 + 32, 82), clWhite);
}

TEST(CursorMarker, ACaptureOutsideTheWindowKeepsTheLastBlock) {
    Game g;
    TGameForm& f = *g.form;
    // The auto makes a copy, so a later capture cannot change both sides of the comparison.
    const auto saved = f.Marker.Background();
    // Column 15's probe point (706, 50) lies beyond the client area.
    f.CaptureCursorBackground(2, 15);
    EXPECT_EQ(f.Marker.Background(), saved);
    // A visible cell is captured, and the probe leaves no navy behind.
    f.CaptureCursorBackground(3, 4);
    // The block's indices start at 1 and its corner is (306, 82), so [5][5] is pixel (310, 86),
    // the probe point itself. A probe colour caught in the saved block would show here, and one
    // left on the canvas would show in the next check.
    EXPECT_EQ(f.Marker.Background()[5][5], SpriteColour(0));
    EXPECT_EQ(g.Pixel(36 * 4 + 166, 36 * 3 - 22), SpriteColour(0));
}

class Panel : public ::testing::Test {
protected:
    Game g;
    // Members are initialised in the order they are declared, so g must stay above this reference
    // to its form. Each test gets a fresh fixture, and changes to the state do not carry over.
    TGameForm& f = *g.form;

    // Measuring on a separate canvas leaves the form's own font settings untouched.
    int TextWidth(const char* font, int size, bool bold, const std::string& text) {
        platform::Canvas probe;
        probe.Font.Name = font;
        probe.Font.Size = size;
        probe.Font.Bold = bold;
        return probe.TextWidth(text);
    }
    int LineHeight(const char* font, int size, bool bold) {
        platform::Canvas probe;
        probe.Font.Name = font;
        probe.Font.Size = size;
        probe.Font.Bold = bold;
        return probe.TextHeight("X");
    }
};

TEST_F(Panel, LimeBoxesWithBlackOrBlueText) {
    struct Case {
        int x, y;
        const char* font;
        int size;
        bool bold;
        std::string text;
        TColor ink;
    };
    const Case cases[] = {
        {5, 20, "Arial", 23, false, " Velmor(4) ", platform::clBlue},
        {8, 88, "Arial", 18, true, " Step: ", clBlack},
        {34, 136, "Courier new", 15, true, " Level: ", clBlack},
        {58, 172, "Courier new", 15, true, "  1 ", clBlack},
    };
    for (const Case& c : cases) {
        const int w = TextWidth(c.font, c.size, c.bold, c.text);
        const int h = LineHeight(c.font, c.size, c.bold);
        EXPECT_EQ(g.Pixel(c.x, c.y), clLime) << c.text;
        EXPECT_EQ(g.Pixel(c.x + w - 1, c.y + h - 1), clLime) << c.text;
        // The check asks for ink anywhere in the box, so it does not depend on the exact shape of
        // the glyphs.
        EXPECT_TRUE(BoxHolds(f, c.x, c.y, c.x + w, c.y + h, c.ink)) << c.text;
        EXPECT_NE(g.Pixel(c.x - 1, c.y), clLime) << c.text;
    }
}

TEST_F(Panel, AquaTextsOnBlack) {
    struct Case {
        int x, y, size;
        bool bold;
        std::string text;
    };
    const Case cases[] = {
        {5, 512, 12, false, "Velmor, 2026"},
        {13, 208, 10, false, "Press PgUp or PgDn"},
        {13, 231, 10, false, "and press"},
        {3, 65, 10, false, "Press Ctrl+arrow keys"},
        {105, 231, 10, false, "space"},
        {66, 483, 10, false, "High scores"},
        {45, 320, 10, false, "1.WATER"},
        {5, 441, 14, false, "Name:"},
        {90, 88, 20, true, "0"},
    };
    for (const Case& c : cases) {
        const int w = TextWidth("Courier new", c.size, c.bold, c.text);
        const int h = LineHeight("Courier new", c.size, c.bold);
        EXPECT_EQ(g.Pixel(c.x, c.y), clBlack) << c.text;
        EXPECT_TRUE(BoxHolds(f, c.x, c.y, c.x + w, c.y + h, clAqua)) << c.text;
        // Lime in the box would mean that the brush of the lime boxes was still set when this text
        // was drawn.
        EXPECT_FALSE(BoxHolds(f, c.x, c.y, c.x + w, c.y + h, clLime)) << c.text;
    }
}

TEST_F(Panel, FramesUnderlinePicturesAndTheChooserBox) {
    // White frames with black insides.
    for (auto [x, y] : {std::pair{92, 228}, {157, 254}, {92, 254}, {50, 478}, {169, 504}}) {
        EXPECT_EQ(g.Pixel(x, y), clWhite) << x << "," << y;
    }
    EXPECT_EQ(g.Pixel(93, 229), clBlack);
    EXPECT_EQ(g.Pixel(158, 255), clBlack);
    // The 9-pixel line under the H of "High scores".
    for (int x = 66; x <= 74; ++x) EXPECT_EQ(g.Pixel(x, 498), clAqua) << x;
    EXPECT_NE(g.Pixel(75, 498), clAqua);
    // The chooser picture and level 1's molecule picture (for01.bmp).
    EXPECT_EQ(g.Pixel(112, 169), kButtonColour);
    // For level 1 the sprite index is 43 and for level 10, tested below, it is 52. Adding 42
    // cannot work for every level up to 44, because the pictures end at 71.
    EXPECT_EQ(g.Pixel(47, 340), PictureColour(43));
    EXPECT_NE(g.Pixel(46, 340), PictureColour(43));
}

TEST_F(Panel, TheChooserNumberKeepsFourCharactersUpTo99) {
    const int four = TextWidth("Courier new", 15, true, "  1 ");
    for (int chosen : {7, 12}) {
        // Drawing the board does not clear old pixels, so a wider box from an earlier pass would
        // otherwise remain and spoil the check of the right edge.
        f.ClearWindow();
        f.State.ChosenLevel = static_cast<std::uint8_t>(chosen);
        f.DrawBoard();
        EXPECT_EQ(g.Pixel(58 + four - 1, 173), clLime) << chosen;
        EXPECT_NE(g.Pixel(58 + four, 173), clLime) << chosen;
    }
    // From 100 on the box grows by one character, under the chooser picture drawn after it.
    f.ClearWindow();
    f.State.ChosenLevel = 100;
    f.DrawBoard();
    // The chooser picture starts at x = 112 and covers this row, so lime here also shows that the
    // fifth character begins to the left of it.
    EXPECT_EQ(g.Pixel(58 + four, 173), clLime);
    EXPECT_GT(TextWidth("Courier new", 15, true, " 100 "), four);
}

TEST_F(Panel, TwoLineNamesAndLevelsWithoutAName) {
    f.ClearWindow();
    f.State.Level = 10;
    f.DrawBoard();
    EXPECT_TRUE(BoxHolds(f, 35, 300, 35 + TextWidth("Courier new", 10, false, "10.METHANE"), 313, clAqua));
    EXPECT_TRUE(BoxHolds(f, 43, 320, 43 + TextWidth("Courier new", 10, false, "SOURNESS"), 333, clAqua));
    EXPECT_EQ(g.Pixel(37, 340), PictureColour(52));

    // Level 0 or above 44: no name and no picture, the rest all the same.
    for (int level : {0, 45}) {
        f.ClearWindow();
        f.State.Level = static_cast<std::uint8_t>(level);
        f.DrawBoard();
        // The box stops at y = 439, just above the aqua "Name:" at 441, and at x = 175, just
        // before the board's first column.
        EXPECT_FALSE(BoxHolds(f, 0, 295, 176, 440, clAqua)) << level;
        EXPECT_FALSE(BoxHolds(f, 0, 340, 176, 440, PictureColour(43))) << level;
        EXPECT_EQ(g.Pixel(34, 136), clLime) << level;
    }
}

TEST_F(Panel, TheBannerAndTheSettingsLeftBehind) {
    f.State.VictoryBanner = true;
    f.DrawBoard();
    EXPECT_EQ(g.Pixel(10, 265), clRed);
    // A reference, so the checks after the second drawing read the settings of that moment.
    const platform::Canvas& cv = f.Canvas;
    EXPECT_EQ(cv.Font.Name, "Arial");
    EXPECT_EQ(cv.Font.Size, 19);
    EXPECT_FALSE(cv.Font.Bold);
    EXPECT_EQ(cv.Font.Color, clBlack);
    EXPECT_EQ(cv.Brush.Color, clLime);
    EXPECT_EQ(cv.Pen.Color, clBlack);

    f.State.VictoryBanner = false;
    f.DrawPanel();
    // The banner leaves size 19 behind and the panel alone leaves 18, so the size shows which of
    // the two drew last.
    EXPECT_EQ(cv.Font.Size, 18);
    // The panel never erases the banner; only clearing the window does.
    EXPECT_EQ(g.Pixel(10, 265), clRed);
}

}  // namespace
}  // namespace velmor::app::testing
