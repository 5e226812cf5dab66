// The level list and the help in the window: their keys and presses, their pictures, and the
// board they go back to, in both modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/level_list.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

using Screen = TGameForm::AdditionScreen;
using game::kKeyDown;
using game::kKeyEnter;
using game::kKeyEsc;
using game::kKeyUp;

// A started game with the name committed and "H" of level 1 moved once.
struct ListGame : Game {
    // The cursor starts on "H" at row 2, column 2, so Enter picks it up and Right slides it to
    // column 7. CommitName comes first because the name box has the focus at the start. The tests
    // below rely on the result: level 1, Steps 1, Selected 1.
    explicit ListGame(bool additions = true) : Game(0, kLevelLines, additions) {
        CommitName();
        app.Key(kKeyEnter);
        app.Key(game::kKeyRight);
    }
    // The middle of a level's row in the list.
    std::pair<int, int> RowPoint(int level) const {
        const game::Box box = draw::LevelRowBox(level);
        return {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
    }
    // Reads the drawn picture rather than ListChosen: yellow just inside the corner of the row's
    // box marks the chosen row.
    bool RowIsChosen(int level) const {
        const game::Box box = draw::LevelRowBox(level);
        return Pixel(box.Left + 1, box.Top + 1) == platform::clYellow;
    }
};

TEST(LevelList, OpensOnTheNextUnsolvedLevelAndClosesBackToTheGame) {
    ListGame g;
    // Progress is put straight into the form, keyed by level, so nothing has to be played. With
    // level 1 in play and nothing solved the list opens on 2; the stored move for 2 sends it on to
    // 3.
    g.form->SavedProgress.Solved[2] = {*game::ParseMove("r4c2U")};
    g.app.Key(game::kKeyL);
    EXPECT_EQ(g.form->Screen, Screen::LevelList);
    EXPECT_EQ(g.form->ListChosen, 3);  // level 2 is solved
    EXPECT_TRUE(g.RowIsChosen(3));
    EXPECT_FALSE(g.RowIsChosen(1));
    EXPECT_FALSE(g.form->Edit1.Visible());
    for (const std::uint16_t close : {kKeyEsc, game::kKeyL}) {
        // The list is already open on the first pass; Esc closes it, so the pass for L has to open
        // it again.
        if (g.form->Screen == Screen::None) g.app.Key(game::kKeyL);
        g.app.Key(close);
        EXPECT_EQ(g.form->Screen, Screen::None) << close;
        EXPECT_FALSE(g.app.Terminated()) << close;
        EXPECT_TRUE(g.form->Edit1.Visible()) << close;
        // The game goes on where it was, drawn again.
        EXPECT_EQ(g.form->State.Level, 1) << close;
        EXPECT_EQ(g.form->State.Steps, 1) << close;
        // The state alone would not reveal a missed redraw, so this reads a pixel well inside the
        // cell where "H" came to rest.
        EXPECT_EQ(g.Pixel(game::CellLeft(7) + 30, game::CellTop(2) + 30), SpriteColour(game::SpriteNumberOf('H')))
            << close;
    }
}

TEST(LevelList, ArrowsChooseAndEnterStarts) {
    const struct Case {
        const char* what;
        std::vector<std::uint16_t> keys;
        int chosen;
    } cases[] = {
        {"down", {kKeyDown}, 3},
        {"down past the last", {kKeyDown, kKeyDown, kKeyDown, kKeyDown}, 4},
        {"up", {kKeyUp}, 1},
        {"up past the first", {kKeyUp, kKeyUp}, 1},
        {"right jumps a column, held at the last", {game::kKeyRight}, 4},
        {"left jumps back, held at the first", {game::kKeyLeft}, 1},
        {"a key of no use there", {game::kKeySpace, game::kKeyU}, 2},
    };
    for (const Case& c : cases) {
        ListGame g;
        g.app.Key(game::kKeyL);
        // The expected rows are counted from 2: four presses of Down go 3, 4, 4, 4, and two of Up
        // go 1, 1.
        ASSERT_EQ(g.form->ListChosen, 2) << c.what;
        for (std::uint16_t key : c.keys) g.app.Key(key);
        EXPECT_EQ(g.form->ListChosen, c.chosen) << c.what;
        EXPECT_TRUE(g.RowIsChosen(c.chosen)) << c.what;
        EXPECT_EQ(g.form->State.Level, 1) << c.what;
        g.app.Key(kKeyEnter);
        EXPECT_EQ(g.form->Screen, Screen::None) << c.what;
        EXPECT_EQ(g.form->State.Level, c.chosen) << c.what;
        EXPECT_EQ(g.form->State.ChosenLevel, c.chosen) << c.what;
        // Steps was 1 before the list opened. Where the choice ends on level 1 the level number
        // does not change, so only this zero shows that the level was started afresh.
        EXPECT_EQ(g.form->State.Steps, 0) << c.what;
    }
}

TEST(LevelList, APressChoosesAndASecondStarts) {
    ListGame g;
    g.app.Key(game::kKeyL);
    const auto [x, y] = g.RowPoint(4);
    g.app.Click(x, y, platform::MouseButton::Left);
    EXPECT_EQ(g.form->ListChosen, 4);
    EXPECT_EQ(g.form->Screen, Screen::LevelList);
    // A press beside the rows does nothing, on the board's cells neither.
    g.app.Click(600, 520, platform::MouseButton::Left);
    EXPECT_EQ(g.form->Screen, Screen::LevelList);
    EXPECT_EQ(g.form->State.Selected, 1);
    g.app.Wait(600);  // not a double click
    // Row 4 is still chosen after the press that missed the rows, so this press on it starts the
    // level.
    g.app.Click(x, y, platform::MouseButton::Left);
    EXPECT_EQ(g.form->Screen, Screen::None);
    EXPECT_EQ(g.form->State.Level, 4);
}

TEST(LevelList, ARepaintDrawsTheListAgain) {
    ListGame g;
    g.app.Key(game::kKeyL);
    const std::vector<TColor> list = g.form->Canvas.Pixels();
    g.app.Paint();
    EXPECT_EQ(g.form->Canvas.Pixels(), list);
}

TEST(Help, AnyKeyOrPressClosesItAndDoesNothingElse) {
    const struct Case {
        const char* what;
        std::function<void(Game&)> close;
    } cases[] = {
        {"Esc", [](Game& g) { g.app.Key(kKeyEsc); }},
        {"H", [](Game& g) { g.app.Key('H'); }},
        {"an arrow", [](Game& g) { g.app.Key(game::kKeyLeft); }},
        {"a press on the board",
         [](Game& g) { g.app.Click(game::CellLeft(3) + 5, game::CellTop(2) + 5, platform::MouseButton::Left); }},
    };
    for (const Case& c : cases) {
        for (const bool byQuestionMark : {false, true}) {
            ListGame g;
            if (byQuestionMark) {
                g.app.Type("?");
            } else {
                g.app.Key(game::kKeyF1);
            }
            // Stops the test on failure: had the help never opened, the check for Screen::None
            // after closing would pass for nothing.
            ASSERT_EQ(g.form->Screen, Screen::Help) << c.what;
            c.close(g);
            EXPECT_EQ(g.form->Screen, Screen::None) << c.what;
            EXPECT_FALSE(g.app.Terminated()) << c.what;
            // During play H would show the score panel and Left would slide the selected "H" away
            // from column 7. Neither may happen when the same key closes the help.
            EXPECT_EQ(g.form->State.ScorePanelShown, 0) << c.what;
            EXPECT_EQ(g.form->State.CursorCol, 7) << c.what;
            EXPECT_EQ(g.form->State.Board[2][7], 'H') << c.what;
        }
    }
}

TEST(Help, NamesEveryKeyOfTheGame) {
    std::string text;
    for (const std::string& line : draw::HelpLines()) text += line + "\n";
    // "L " and "H " end in a space because a bare capital could match inside some other word of
    // the help.
    for (const char* key : {"Arrows", "Ctrl+arrow", "Enter", "U, Backspace, Ctrl+Z", "R, Ctrl+Y", "F5", "PgUp", "Space",
                            "L ", "H ", "F1, ?", "Esc", "right button"}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
}

TEST(Screens, TheClassicGameHasNeither) {
    for (const std::uint16_t key : {game::kKeyL, game::kKeyF1}) {
        ListGame g(false);
        const std::vector<TColor> before = g.form->Canvas.Pixels();
        g.app.Key(key);
        EXPECT_EQ(g.form->Screen, Screen::None) << key;
        // Equal pixels also rule out a list or help that was drawn without Screen being set.
        EXPECT_EQ(g.form->Canvas.Pixels(), before) << key;
    }
    ListGame g(false);
    g.app.Type("?");
    EXPECT_EQ(g.form->Screen, Screen::None);
}

TEST(Screens, WithThePanelUpTheirKeysDoNothing) {
    ListGame g;
    g.app.Key('H');
    // Without the panel, L would open the list, so the checks below mean something only if this
    // holds.
    ASSERT_EQ(g.form->State.ScorePanelShown, 1);
    g.app.Key(game::kKeyL);
    g.app.Key(game::kKeyF1);
    g.app.Type("?");
    EXPECT_EQ(g.form->Screen, Screen::None);
    EXPECT_EQ(g.form->State.ScorePanelShown, 1);
}

}  // namespace
}  // namespace velmor::app::testing
