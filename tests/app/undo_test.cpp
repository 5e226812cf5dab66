// Undo, redo and the restart of the level in play in the window, by their keys, in both modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/cell_sprites.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

using game::kKeyEnter;
using game::kKeyRight;
using game::kKeySpace;
using game::kKeyUp;

// One key of a script, with the modifiers held for it.
struct Stroke {
    std::uint16_t Key;
    platform::ShiftState Shift{};
};
constexpr platform::ShiftState kCtrl{false, true, false};
constexpr platform::ShiftState kCtrlShift{true, true, false};

// Level 1 after the name is committed and "H" has slid from (2, 2) to (2, 7) in one move.
struct MovedGame : Game {
    explicit MovedGame(bool additions) : Game(0, kLevelLines, additions) {
        CommitName();
        app.Key(kKeyEnter);
        app.Key(kKeyRight);
        EXPECT_EQ(form->State.Steps, 1);
    }
    void Play(const std::vector<Stroke>& strokes) {
        for (const Stroke& s : strokes) app.Key(s.Key, s.Shift);
    }
    // Where "H" stands on row 2.
    int ColumnOfH() const {
        for (int c = 1; c <= form->State.BoardWidth; ++c) {
            if (form->State.Board[2][c] == 'H') return c;
        }
        return 0;
    }
};

TEST(Undo, KeysTakeTheMoveBackAndDoItAgain) {
    const struct Case {
        const char* what;
        std::vector<Stroke> strokes;
        int steps;
        int columnOfH;
        int cursorCol;
        bool selected;
    } cases[] = {
        {"U", {{game::kKeyU}}, 0, 2, 2, true},
        {"Backspace", {{game::kKeyBackspace}}, 0, 2, 2, true},
        {"Ctrl+Z", {{game::kKeyZ, kCtrl}}, 0, 2, 2, true},
        {"Z alone", {{game::kKeyZ}}, 1, 7, 7, true},
        {"U at the start", {{game::kKeyU}, {game::kKeyU}}, 0, 2, 2, true},
        {"U then R", {{game::kKeyU}, {game::kKeyR}}, 1, 7, 7, true},
        {"U then Ctrl+Y", {{game::kKeyU}, {game::kKeyY, kCtrl}}, 1, 7, 7, true},
        {"U then Ctrl+Shift+Z", {{game::kKeyU}, {game::kKeyZ, kCtrlShift}}, 1, 7, 7, true},
        {"R with nothing to do again", {{game::kKeyR}}, 1, 7, 7, true},
        {"Space restarts", {{kKeySpace}}, 0, 2, 2, false},
        {"Space taken back", {{kKeySpace}, {game::kKeyU}}, 1, 7, 7, true},
        {"F5 restarts", {{game::kKeyF5}}, 0, 2, 2, false},
        {"F5 taken back and done again", {{game::kKeyF5}, {game::kKeyU}, {game::kKeyR}}, 0, 2, 2, false},
        {"F5, then the move and the restart taken back", {{game::kKeyF5}, {game::kKeyU}, {game::kKeyU}}, 0, 2, 2, true},
        // A move after an undo drops what could be done again: R then does nothing.
        {"a new move",
         {{game::kKeyU}, {game::kKeyEnter}, {game::kKeyEnter}, {kKeyRight}, {game::kKeyR}},
         1,
         7,
         7,
         true},
    };
    for (const Case& c : cases) {
        MovedGame g(true);
        g.Play(c.strokes);
        const game::GameState& s = g.form->State;
        EXPECT_EQ(s.Steps, c.steps) << c.what;
        EXPECT_EQ(g.ColumnOfH(), c.columnOfH) << c.what;
        EXPECT_EQ(s.CursorRow, 2) << c.what;
        EXPECT_EQ(s.CursorCol, c.cursorCol) << c.what;
        EXPECT_EQ(s.Selected == 1, c.selected) << c.what;
        EXPECT_EQ(g.form->History.PathLength(), s.Steps) << c.what;
        // The board is drawn as it now stands: the atom's sprite on its cell, floor on the other.
        const TColor atom = SpriteColour(game::SpriteNumberOf('H'));
        const TColor floor = SpriteColour(game::SpriteNumberOf('0'));
        const int other = c.columnOfH == 2 ? 7 : 2;
        EXPECT_EQ(g.Pixel(game::CellLeft(c.columnOfH) + 30, game::CellTop(2) + 30), atom) << c.what;
        EXPECT_EQ(g.Pixel(game::CellLeft(other) + 30, game::CellTop(2) + 30), floor) << c.what;
    }
}

TEST(Undo, TheCountIsRedrawnWithoutWhatStoodThere) {
    MovedGame g(true);
    // "O" at (4, 3) slides up and back down, nine moves more: the count shows 10.
    g.app.Key(kKeyEnter);  // puts "H" down
    for (int i = 0; i < 4; ++i) g.app.Key(game::kKeyLeft);
    g.app.Key(game::kKeyDown);
    g.app.Key(game::kKeyDown);
    g.app.Key(kKeyEnter);
    for (int i = 0; i < 9; ++i) g.app.Key(i % 2 == 0 ? kKeyUp : game::kKeyDown);
    ASSERT_EQ(g.form->State.Steps, 10);
    // The second digit of 10 stands right of where a single digit ends.
    const auto secondDigit = [&g] {
        int lit = 0;
        for (int x = 108; x < 130; ++x) {
            for (int y = 90; y < 112; ++y) lit += g.Pixel(x, y) != platform::clBlack ? 1 : 0;
        }
        return lit;
    };
    ASSERT_GT(secondDigit(), 0);
    g.app.Key(game::kKeyU);
    ASSERT_EQ(g.form->State.Steps, 9);
    EXPECT_EQ(secondDigit(), 0);
}

TEST(Undo, NothingAfterTheVictory) {
    Game g(0, kLevelLines, true);
    g.CommitName();
    g.app.Key(game::kKeyPgUp);
    g.app.Key(kKeySpace);
    g.app.Key(game::kKeyDown);
    g.app.Key(game::kKeyDown);
    g.app.Key(kKeyEnter);  // "O" at (4, 2)
    g.app.Key(kKeyUp);     // slides under "H": the molecule is complete
    ASSERT_EQ(g.form->State.Solved, 1);
    g.app.Key(kKeyEnter);  // closes the victory screen
    g.app.Key(kKeyEnter);  // closes the panel
    ASSERT_EQ(g.form->State.ScorePanelShown, 0);
    g.app.Key(game::kKeyU);
    EXPECT_EQ(g.form->State.Steps, 1);
    EXPECT_EQ(g.form->State.Board[3][2], 'O');
    // Starting the solved level again begins anew: no undo takes the victory back.
    g.app.Key(kKeySpace);
    g.app.Key(game::kKeyU);
    EXPECT_EQ(g.form->State.Board[4][2], 'O');
    EXPECT_EQ(g.form->State.Steps, 0);
    EXPECT_FALSE(g.form->History.CanUndo());
}

TEST(Undo, AnotherLevelBeginsANewHistory) {
    MovedGame g(true);
    g.app.Key(game::kKeyPgUp);
    g.app.Key(kKeySpace);
    g.app.Key(game::kKeyU);
    EXPECT_EQ(g.form->State.Level, 2);
    EXPECT_FALSE(g.form->History.CanUndo());
    EXPECT_EQ(g.form->State.Board[2][2], 'H');
}

TEST(Undo, TheClassicGameHasNone) {
    for (const std::vector<Stroke>& strokes : std::vector<std::vector<Stroke>>{
             {{game::kKeyU}}, {{game::kKeyBackspace}}, {{game::kKeyZ, kCtrl}}, {{game::kKeyF5}}}) {
        MovedGame g(false);
        const std::vector<TColor> before = g.form->Canvas.Pixels();
        g.Play(strokes);
        EXPECT_EQ(g.form->State.Steps, 1) << strokes[0].Key;
        EXPECT_EQ(g.ColumnOfH(), 7) << strokes[0].Key;
        EXPECT_EQ(g.form->Canvas.Pixels(), before) << strokes[0].Key;
    }
}

}  // namespace
}  // namespace velmor::app::testing
