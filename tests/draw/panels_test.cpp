// The side panel, the high-score panel and the victory screen on a bare canvas.
#include <gtest/gtest.h>

#include <string>

#include "draw/panel.h"
#include "draw/score_panel.h"
#include "draw/victory.h"
#include "game/game_state.h"
#include "tests/draw/bare_canvas.h"

namespace velmor::draw::testing {
namespace {

using platform::clAqua;
using platform::clBlack;
using platform::clGray;
using platform::clLime;
using platform::clRed;
using platform::clSilver;
using platform::clWhite;

// Looks for the colour anywhere in the box, with x2 and y2 excluded, and stops at the first hit.
// It lets a test check that text was drawn without fixing which pixels its letters cover.
bool BoxHolds(const platform::Canvas& canvas, int x1, int y1, int x2, int y2, platform::TColor colour) {
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (canvas.Pixel(x, y) == colour) return true;
    return false;
}

// The picture's entry is the level plus 42: level 1 takes Sprites[43] and level 10 takes
// Sprites[52]. The chosen level and the level count stay the same throughout, so any difference
// between cases comes from Level alone.
TEST(DrawPanel, TheLevelsNameAndPictureOnlyForALevelThatHasThem) {
    const Pictures pictures = FlatPictures();
    struct Case {
        int level;
        int pictureX;  // 0: no picture
        int picture;   // its Sprites entry
    };
    // Level 1 shows for01.bmp at x 47, level 10 for10.bmp at x 37; 0 and 45 have neither.
    const Case cases[] = {{1, 47, 43}, {10, 37, 52}, {0, 0, 0}, {45, 0, 0}};
    for (const Case& c : cases) {
        game::GameState state;
        state.Level = static_cast<std::uint8_t>(c.level);
        state.ChosenLevel = 1;
        state.LevelCount = 44;
        platform::Canvas canvas = FilledCanvas(clWhite);
        DrawPanel(canvas, pictures, state);
        if (c.pictureX > 0) {
            EXPECT_EQ(canvas.Pixel(c.pictureX, 340), FlatColour(c.picture)) << c.level;
            // White just to the left pins the picture's edge to the expected x.
            EXPECT_EQ(canvas.Pixel(c.pictureX - 1, 340), clWhite) << c.level;
            EXPECT_TRUE(BoxHolds(canvas, 0, 320, 176, 333, clAqua)) << c.level;
        } else {
            // The box is taller than the one searched for a name, so a name drawn somewhat higher
            // or lower would be caught too.
            EXPECT_FALSE(BoxHolds(canvas, 0, 295, 176, 440, clAqua)) << c.level;
            // With pictures 20 pixels wide, x 47 falls inside both level 1's span, 47 to 66, and
            // level 10's, 37 to 56.
            EXPECT_EQ(canvas.Pixel(47, 340), clWhite) << c.level;
        }
        // The rest all the same: the title on lime, the chooser's buttons, the start box's frame.
        EXPECT_EQ(canvas.Pixel(5, 20), clLime) << c.level;
        EXPECT_EQ(canvas.Pixel(112, 169), FlatColour(80)) << c.level;
        EXPECT_EQ(canvas.Pixel(92, 228), clWhite) << c.level;
        EXPECT_EQ(canvas.Pixel(93, 229), clBlack) << c.level;
    }
}

// The font, brush and pen are part of what DrawPanel leaves on the canvas, so text drawn next
// without its own settings would inherit them. The banner changes the size left behind from 18 to
// 19; the other settings checked are the same either way.
TEST(DrawPanel, TheBannerWhileTheStateHoldsItAndTheSettingsLeftBehind) {
    const Pictures pictures = FlatPictures();
    for (const bool banner : {false, true}) {
        game::GameState state;
        state.VictoryBanner = banner;
        platform::Canvas canvas = FilledCanvas(clWhite);
        DrawPanel(canvas, pictures, state);
        EXPECT_EQ(canvas.Pixel(10, 265), banner ? clRed : clWhite);
        EXPECT_EQ(canvas.Font.Name, "Arial");
        EXPECT_EQ(canvas.Font.Size, banner ? 19 : 18);
        EXPECT_FALSE(canvas.Font.Bold);
        EXPECT_EQ(canvas.Font.Color, clBlack);
        EXPECT_EQ(canvas.Brush.Color, clLime);
        EXPECT_EQ(canvas.Pen.Color, clBlack);
    }
}

TEST(DrawScorePanel, OneLineOnSilverPerEntry37PixelsApart) {
    game::GameState state;
    state.Level = 7;
    state.ScoreTable = {"Anna          3", "Boris        12"};
    platform::Canvas canvas = FilledCanvas(clWhite);
    DrawScorePanel(canvas, state);
    EXPECT_EQ(canvas.Pixel(206, 40), clBlack);  // the outline
    EXPECT_EQ(canvas.Pixel(220, 300), clGray);
    EXPECT_EQ(canvas.Pixel(242, 97), clSilver);
    // The second line sits at 97 + 37 = 134. A third would be at 171, but with two entries that
    // spot must keep the panel's gray.
    EXPECT_EQ(canvas.Pixel(242, 134), clSilver);
    EXPECT_EQ(canvas.Pixel(242, 171), clGray);
    EXPECT_EQ(canvas.Pixel(360, 370), clSilver);  // the Ok box
    EXPECT_EQ(canvas.Pixel(553, 410), clWhite);
    EXPECT_FALSE(canvas.Font.Bold);
    EXPECT_EQ(canvas.Brush.Color, clSilver);
}

// The two pictures have different flat colours, so swapping them would fail. The black pixels just
// left of each fix their x positions, and on a canvas that began white they also show that the
// background was painted.
TEST(DrawVictoryScreen, TheTwoPicturesOnBlack) {
    const Pictures pictures = FlatPictures();
    platform::Canvas canvas = FilledCanvas(clWhite);
    DrawVictoryScreen(canvas, pictures);
    EXPECT_EQ(canvas.Pixel(24, 40), FlatColour(81));
    EXPECT_EQ(canvas.Pixel(23, 40), clBlack);
    EXPECT_EQ(canvas.Pixel(185, 440), FlatColour(82));
    EXPECT_EQ(canvas.Pixel(184, 440), clBlack);
    EXPECT_EQ(canvas.Pixel(691, 532), clBlack);
}

}  // namespace
}  // namespace velmor::draw::testing
