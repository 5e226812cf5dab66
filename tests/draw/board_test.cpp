// The board, its cells and the slide's frames, drawn on a bare canvas.
#include <gtest/gtest.h>

#include "draw/animation.h"
#include "draw/board.h"
#include "game/cell_sprites.h"
#include "tests/draw/bare_canvas.h"
#include "tests/game/board_text.h"

namespace velmor::draw::testing {
namespace {

using game::testing::BoardOf;
using platform::clBlack;
using platform::clLime;
using platform::clWhite;
using platform::clYellow;

// Digits take Sprites 1 to 10, letters 11 to 36 and six signs 37 to 42, while any other code must
// leave the canvas as it was. Each case gets a fresh white canvas, and no flat colour is white, so
// a pixel left white means nothing was drawn there.
TEST(DrawCell, EachCodeDrawsItsSpriteAndOthersNothing) {
    const Pictures pictures = FlatPictures();
    struct Case {
        std::uint8_t code;
        int sprite;  // the Sprites entry drawn, 0 for none
    };
    // The ends of each range are tried: 'A' follows the ten digits at 11 and 'Z' closes the
    // letters at 36. The signs do not follow character order ('%' is 39 but '$' is 40), so
    // arithmetic on the code cannot replace their mapping. Lower case 'a' counts as unknown, not
    // as 'A'.
    const Case cases[] = {
        {'0', 1},  {'1', 2},  {'2', 3},  {'9', 10}, {'A', 11}, {'Z', 36}, {'!', 37}, {'"', 38},
        {'%', 39}, {'$', 40}, {'-', 41}, {'&', 42}, {'a', 0},  {'#', 0},  {' ', 0},  {0, 0},
    };
    for (const Case& c : cases) {
        platform::Canvas canvas = FilledCanvas(clWhite);
        DrawCell(canvas, pictures, c.code, 300, 200);
        const platform::TColor expected = c.sprite == 0 ? clWhite : FlatColour(c.sprite);
        // A 36-pixel sprite at (300, 200) covers x 300 to 335 and y 200 to 235, so two opposite
        // corners are read here, then the pixels just outside its left and right edges.
        EXPECT_EQ(canvas.Pixel(300, 200), expected) << int{c.code};
        EXPECT_EQ(canvas.Pixel(335, 235), expected) << int{c.code};
        EXPECT_EQ(canvas.Pixel(299, 200), clWhite) << int{c.code};
        EXPECT_EQ(canvas.Pixel(336, 235), clWhite) << int{c.code};
    }
}

TEST(DrawBoard, CellsOnTheirPitchThenTheMarkerOnTheCursorCell) {
    const Pictures pictures = FlatPictures();
    game::GameState state = BoardOf({"1111", "1H01", "1111"});
    state.CursorRow = 2;
    state.CursorCol = 2;
    state.Level = 1;
    // A new canvas and marker for each pass keep the block saved in the first from satisfying the
    // second.
    for (const std::uint8_t selected : {std::uint8_t{0}, std::uint8_t{1}}) {
        state.Selected = selected;
        platform::Canvas canvas = FilledCanvas(clWhite);
        CursorMarker marker;
        DrawBoard(canvas, pictures, state, marker);
        // Cell (r, c) at (36c + 140, 36r - 30).
        EXPECT_EQ(canvas.Pixel(176, 6), FlatColour(2));
        // Rows and columns count from 1, so this is the '0' of the middle row, at (248, 42).
        EXPECT_EQ(canvas.Pixel(36 * 3 + 140, 36 * 2 - 30), FlatColour(1));
        EXPECT_EQ(canvas.Pixel(36 * 4 + 140 + 35, 36 * 3 - 30 + 35), FlatColour(2));
        // Nothing beyond the level's rectangle.
        EXPECT_EQ(canvas.Pixel(36 * 5 + 140, 6), clWhite);
        EXPECT_EQ(canvas.Pixel(176, 36 * 4 - 30), clWhite);
        // The marker at (2, 2) in the colour of the selection, its block saved from the sprite.
        const platform::TColor atom = FlatColour(game::SpriteNumberOf('H') + 1);
        EXPECT_EQ(canvas.Pixel(238, 50), selected == 0 ? clLime : clYellow);
        // Entry [5][5] was read from (238, 50), the very pixel that now shows the dot. It holds
        // the atom's colour only if the block is saved after the cells are drawn and before the
        // dot is.
        EXPECT_EQ(marker.Background()[5][5], atom);
        EXPECT_EQ(marker.Background()[1][1], atom);
        // The side panel follows: the chooser's buttons.
        EXPECT_EQ(canvas.Pixel(112, 169), FlatColour(80));
    }
}

TEST(DrawBoard, AnEmptyLevelDrawsNoCellButTheMarkerAndThePanel) {
    const Pictures pictures = FlatPictures();
    game::GameState state;
    state.CursorRow = 2;
    state.CursorCol = 2;
    platform::Canvas canvas = FilledCanvas(clWhite);
    CursorMarker marker;
    DrawBoard(canvas, pictures, state, marker);
    // Cell (1, 1) would start here.
    EXPECT_EQ(canvas.Pixel(176, 6), clWhite);
    EXPECT_EQ(canvas.Pixel(238, 50), clLime);
    EXPECT_EQ(canvas.Pixel(112, 169), FlatColour(80));
}

TEST(ClearWindow, EveryPixelBlack) {
    platform::Canvas canvas = FilledCanvas(clWhite);
    ClearWindow(canvas);
    for (const platform::TColor pixel : canvas.Pixels()) {
        // ASSERT stops at the first wrong pixel, where EXPECT would report a failure for every one
        // left.
        ASSERT_EQ(pixel, clBlack);
    }
}

TEST(SlideFrames, FloorThenTheAtomAQuarterCellFurtherInEachDirection) {
    struct Case {
        game::Direction dir;
        int dx, dy;
    };
    const Case cases[] = {
        {game::Direction::Up, 0, -9},
        {game::Direction::Down, 0, 9},
        {game::Direction::Left, -9, 0},
        {game::Direction::Right, 9, 0},
    };
    // Cell (3, 5) starts at x = 36 * 5 + 140 = 320 and y = 36 * 3 - 30 = 78, on the same pitch as
    // the board.
    const game::CellPos cell{3, 5};
    const int x = 320;
    const int y = 78;
    for (const Case& c : cases) {
        const auto frames = SlideFrames('H', cell, c.dir);
        for (int k = 0; k < 6; ++k) {
            // Each floor frame lies where the atom last stood, wiping it before the atom appears 9
            // pixels on. To the right, x runs 320 floor, 329 atom, 329 floor, 338 atom, 338 floor,
            // 347 atom. The last frame is still 9 pixels short of the next cell.
            const int steps = (k + 1) / 2;  // 0, 1, 1, 2, 2, 3
            const bool floor = k % 2 == 0;
            EXPECT_EQ(frames[k].Code, floor ? game::kFloor : 'H') << k;
            EXPECT_EQ(frames[k].X, x + steps * c.dx) << k;
            EXPECT_EQ(frames[k].Y, y + steps * c.dy) << k;
            EXPECT_EQ(frames[k].ErasesOnly, floor) << k;
        }
    }
}

TEST(AnimationPause, DrawsTheMarkDelayCountTimesBlackOnBlack) {
    struct Case {
        double delay;
        unsigned long long marks;
    };
    const Case cases[] = {{0.0, 0}, {-2.0, 0}, {3.0, 3}};
    for (const Case& c : cases) {
        platform::Canvas canvas = FilledCanvas(clWhite);
        // Lime here and the white brush from the fill make sure that the black found afterwards
        // was set by the pause, which must happen even when no mark is drawn.
        canvas.Font.Color = clLime;
        AnimationPause(canvas, c.delay);
        EXPECT_EQ(canvas.TextOutCount(), c.marks) << c.delay;
        EXPECT_EQ(canvas.Pixel(660, 510), c.marks > 0 ? clBlack : clWhite) << c.delay;
        EXPECT_EQ(canvas.Font.Color, clBlack);
        EXPECT_EQ(canvas.Brush.Color, clBlack);
    }
}

}  // namespace
}  // namespace velmor::draw::testing
