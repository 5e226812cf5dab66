// Mouse presses by region and mode: the click areas' bounds, the board's cells and the right button.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

using platform::MouseButton;

// The pixel in the middle of a board cell.
int CellX(int col) { return 36 * col + 158; }
int CellY(int row) { return 36 * row - 12; }
// The middle of the cursor marker's dot in a cell.
int DotX(int col) { return 36 * col + 166; }
int DotY(int row) { return 36 * row - 22; }

// Each click area, probed on its edges: the first and last pixels inside it and the pixels just
// outside. `acted` tells from the game state whether the press did the area's command.
struct RegionCase {
    std::string name;
    int x;
    int y;
    bool inside;
    bool panelShown;
    bool (*acted)(const game::GameState&);
};

bool PanelOpened(const game::GameState& s) { return s.ScorePanelShown == 1; }
bool PanelClosed(const game::GameState& s) { return s.ScorePanelShown == 0; }
bool StepsUp(const game::GameState& s) { return s.ChosenLevel == 2; }
bool StepsDown(const game::GameState& s) { return s.ChosenLevel == 4; }
bool Started(const game::GameState& s) { return s.BoardWidth == 7; }

TEST(MouseRegions, EachAreaRunsFromOnePixelInsideItsRectangle) {
    std::vector<RegionCase> cases = {
        {"high scores left", 50, 490, false, false, PanelOpened},
        {"high scores left", 51, 490, true, false, PanelOpened},
        {"high scores right", 169, 490, true, false, PanelOpened},
        {"high scores right", 170, 490, false, false, PanelOpened},
        {"high scores top", 100, 478, false, false, PanelOpened},
        {"high scores top", 100, 479, true, false, PanelOpened},
        {"high scores bottom", 100, 504, true, false, PanelOpened},
        {"high scores bottom", 100, 505, false, false, PanelOpened},
        {"ok left", 345, 370, false, true, PanelClosed},
        {"ok left", 346, 370, true, true, PanelClosed},
        {"ok right", 414, 370, true, true, PanelClosed},
        {"ok right", 415, 370, false, true, PanelClosed},
        {"ok top", 380, 355, false, true, PanelClosed},
        {"ok top", 380, 356, true, true, PanelClosed},
        {"ok bottom", 380, 389, true, true, PanelClosed},
        {"ok bottom", 380, 390, false, true, PanelClosed},
        {"upper button left", 111, 175, false, false, StepsUp},
        {"upper button left", 112, 175, true, false, StepsUp},
        {"upper button right", 126, 175, true, false, StepsUp},
        {"upper button right", 127, 175, false, false, StepsUp},
        {"upper button top", 120, 168, false, false, StepsUp},
        {"upper button top", 120, 169, true, false, StepsUp},
        {"upper button bottom", 120, 183, true, false, StepsUp},
        {"between the buttons", 120, 184, false, false, StepsUp},
        {"between the buttons", 120, 184, false, false, StepsDown},
        {"lower button top", 120, 185, true, false, StepsDown},
        {"lower button bottom", 120, 199, true, false, StepsDown},
        {"lower button bottom", 120, 200, false, false, StepsDown},
        {"lower button left", 111, 190, false, false, StepsDown},
        {"lower button right", 127, 190, false, false, StepsDown},
        {"start box left", 92, 240, false, false, Started},
        {"start box left", 93, 240, true, false, Started},
        {"start box right", 157, 240, true, false, Started},
        {"start box right", 158, 240, false, false, Started},
        {"start box top", 120, 228, false, false, Started},
        {"start box top", 120, 229, true, false, Started},
        {"start box bottom", 120, 254, true, false, Started},
        {"start box bottom", 120, 255, false, false, Started},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name + " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        Game g;
        TGameForm& f = *g.form;
        g.CommitName();
        if (c.acted == Started) {
            g.app.Key(game::kKeyPgUp);  // level 2 is chosen; only a start shows its narrower board
        }
        if (c.panelShown) {
            g.app.Key('H');
            ASSERT_EQ(f.State.ScorePanelShown, 1);
        }
        const game::GameState before = f.State;
        g.app.Press(c.x, c.y, MouseButton::Left);
        // Outside its area a press must leave the area's command undone; checking against the
        // state before the press keeps a command that was already true from passing for one.
        const bool changed = c.acted(f.State) && !c.acted(before);
        EXPECT_EQ(changed, c.inside);
    }
}

TEST(MouseRegions, TheNameAreaKeepsTheFocusInTheNameBox) {
    struct Case {
        int x;
        int y;
        bool inNameArea;
    };
    const Case cases[] = {
        {5, 445, true},     // on the label "Name:"
        {1, 436, true},     // the area's first pixel
        {171, 472, true},   // its last
        {30, 470, true},    // below the label
        {168, 450, true},   // right of the box
        {0, 450, false},    // left of the area
        {172, 450, false},  // right of it
        {30, 435, false},   // above it
        {30, 473, false},   // below it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Game g;
        TGameForm& f = *g.form;
        ASSERT_EQ(f.FocusedControl(), &f.Edit1);
        g.app.Press(c.x, c.y, MouseButton::Left);
        if (c.inNameArea) {
            EXPECT_EQ(f.FocusedControl(), &f.Edit1);
            EXPECT_EQ(f.State.NameCommitted, 0);
            EXPECT_TRUE(f.Edit1.Enabled());
        } else {
            EXPECT_EQ(f.FocusedControl(), nullptr);
            EXPECT_EQ(f.State.NameCommitted, 1);
        }
    }
}

TEST(MouseBoard, TheColumnsAreShiftedOnePixelAndTheRowsAreNot) {
    struct Case {
        int x;
        int y;
        int col;
        int row;
    };
    const Case cases[] = {
        {176, CellY(3), 0, 3},    // the first drawn pixel of column 1 still counts for column 0
        {177, CellY(3), 1, 3},    // column 1 from X 177
        {212, CellY(3), 1, 3},    // to X 212, one pixel into the drawing of column 2
        {213, CellY(3), 2, 3},    // column 2 starts here
        {106, CellY(3), 0, 3},    // a quotient above -1 truncates to 0
        {105, CellY(3), 255, 3},  // -1 keeps its low byte
        {CellX(3), 5, 3, 0},      // rows are not shifted: Y 5 is above row 1
        {CellX(3), 6, 3, 1},
        {CellX(3), 41, 3, 1},
        {CellX(3), 42, 3, 2},
        // Positions of any size: no arithmetic overflows, and the low bytes fall off the board.
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), 25, 30},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 223, 228},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Game g;
        TGameForm& f = *g.form;
        g.CommitName();
        g.app.Press(c.x, c.y, MouseButton::Left);
        EXPECT_EQ(f.State.TargetCol, c.col);
        EXPECT_EQ(f.State.TargetRow, c.row);
        const bool onBoard = c.col >= 1 && c.col <= 9 && c.row >= 1 && c.row <= 5;
        const bool cursorMoved = f.State.CursorRow != 2 || f.State.CursorCol != 2;
        // With nothing selected a press on a floor or wall cell moves the cursor there; a press
        // off the board leaves it alone.
        EXPECT_EQ(cursorMoved, onBoard && !(c.row == 2 && c.col == 2));
    }
}

TEST(MouseBoard, TheCommandCodeComesFromTheTargetsPlace) {
    // The cursor stands on "H" at (2, 2); nothing is selected, so each press on floor or wall
    // moves the cursor and leaves the code it computed.
    struct Case {
        int row;
        int col;
        std::uint16_t code;
    };
    const Case cases[] = {
        {2, 5, game::kKeyRight}, {2, 1, game::kKeyLeft}, {1, 2, game::kKeyUp}, {3, 2, game::kKeyDown}, {3, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + ", " + std::to_string(c.col));
        Game g;
        TGameForm& f = *g.form;
        g.CommitName();
        g.app.Press(CellX(c.col), CellY(c.row), MouseButton::Left);
        EXPECT_EQ(f.State.KeyCode, c.code);
        EXPECT_EQ(f.State.CursorRow, c.row);
        EXPECT_EQ(f.State.CursorCol, c.col);
        EXPECT_EQ(f.State.Selected, 0);
        EXPECT_EQ(f.State.Board[2][2], 'H');  // nothing slid
        EXPECT_EQ(g.Pixel(DotX(c.col), DotY(c.row)), platform::clLime);
        // The old dot was painted back to the atom's sprite.
        EXPECT_EQ(g.Pixel(DotX(2), DotY(2)), SpriteColour(game::SpriteNumberOf('H')));
    }
}

TEST(MouseBoard, SelectDeselectSlideAndSelectAnother) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();

    // A double-click on the atom under the cursor: selected by the first press, dropped by the second.
    g.app.Press(CellX(2), CellY(2), MouseButton::Left);
    EXPECT_EQ(f.State.KeyCode, game::kKeyEnter);
    EXPECT_EQ(f.State.Selected, 1);
    EXPECT_EQ(g.Pixel(DotX(2), DotY(2)), platform::clYellow);
    g.app.Press(CellX(2), CellY(2), MouseButton::Left);
    EXPECT_EQ(f.State.Selected, 0);
    EXPECT_EQ(g.Pixel(DotX(2), DotY(2)), platform::clLime);

    // Selected again, a press on floor in its row slides it to the wall, not to the pressed cell.
    g.app.Press(CellX(2), CellY(2), MouseButton::Middle);
    ASSERT_EQ(f.State.Selected, 1);
    g.app.Press(CellX(4), CellY(2), MouseButton::Left);
    EXPECT_EQ(f.State.KeyCode, game::kKeyRight);
    EXPECT_EQ(f.State.Board[2][7], 'H');
    EXPECT_EQ(f.State.Board[2][2], '0');
    EXPECT_EQ(f.State.CursorCol, 7);
    EXPECT_EQ(f.State.Steps, 1);
    EXPECT_EQ(f.State.Selected, 1);

    // A press on another atom takes that one, even while "H" is selected.
    g.app.Press(CellX(3), CellY(4), MouseButton::Left);
    EXPECT_EQ(f.State.CursorRow, 4);
    EXPECT_EQ(f.State.CursorCol, 3);
    EXPECT_EQ(f.State.Selected, 1);
    EXPECT_EQ(g.Pixel(DotX(3), DotY(4)), platform::clYellow);

    // A press off both its lines drops it and moves the cursor there.
    g.app.Press(CellX(6), CellY(3), MouseButton::Left);
    EXPECT_EQ(f.State.Selected, 0);
    EXPECT_EQ(f.State.CursorRow, 3);
    EXPECT_EQ(f.State.CursorCol, 6);
    EXPECT_EQ(f.State.Board[4][3], 'O');
    EXPECT_EQ(g.Pixel(DotX(6), DotY(3)), platform::clLime);
    EXPECT_EQ(f.State.Steps, 1);
}

TEST(MouseBoard, APressOnAnAtomInLineSelectsItInsteadOfSliding) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Press(CellX(2), CellY(2), MouseButton::Left);  // "H" selected
    g.app.Press(CellX(3), CellY(4), MouseButton::Left);  // "O", then back to "H" below it
    ASSERT_EQ(f.State.Selected, 1);
    g.app.Press(CellX(3), CellY(2), MouseButton::Left);  // floor above "O": slides it up to row 2
    EXPECT_EQ(f.State.Board[2][3], 'O');
    EXPECT_EQ(f.State.Board[4][3], '0');
    g.app.Press(CellX(2), CellY(2), MouseButton::Left);  // "H" in line to the left: selected, not slid into
    EXPECT_EQ(f.State.CursorCol, 2);
    EXPECT_EQ(f.State.Selected, 1);
    EXPECT_EQ(f.State.Board[2][3], 'O');
    EXPECT_EQ(f.State.Steps, 1);
}

// One press on each area that gives a command outside the high-score panel: the high-scores
// box, both chooser buttons, the start box, the atom under the cursor and a floor cell.
void PressEveryCommandArea(Game& g) {
    const int presses[][2] = {{100, 490}, {120, 175},           {120, 190},
                              {120, 240}, {CellX(2), CellY(2)}, {CellX(5), CellY(3)}};
    for (const auto& p : presses) {
        g.app.Press(p[0], p[1], MouseButton::Left);
    }
}

TEST(MouseModes, WithTheScorePanelOnlyTheOkBoxActs) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Key('H');
    ASSERT_EQ(f.State.ScorePanelShown, 1);
    const auto boards = f.DrawBoardCount;
    PressEveryCommandArea(g);
    EXPECT_EQ(f.State.ScorePanelShown, 1);
    EXPECT_EQ(f.State.ChosenLevel, 1);
    EXPECT_EQ(f.State.Selected, 0);
    EXPECT_EQ(f.State.CursorCol, 2);
    EXPECT_EQ(f.DrawBoardCount, boards);

    g.app.Press(380, 370, MouseButton::Left);
    EXPECT_EQ(f.State.ScorePanelShown, 0);
    EXPECT_EQ(f.DrawBoardCount, boards + 1);
    // The window was cleared: the panel's grey is gone from its top-left corner.
    EXPECT_NE(g.Pixel(207, 41), platform::clGray);
}

TEST(MouseModes, ABlankNameIgnoresEveryPressButTheName) {
    Game g;
    TGameForm& f = *g.form;
    f.Edit1.SetText("   ");
    PressEveryCommandArea(g);
    EXPECT_EQ(f.State.ScorePanelShown, 0);
    EXPECT_EQ(f.State.ChosenLevel, 1);
    EXPECT_EQ(f.State.Selected, 0);
    EXPECT_EQ(f.State.CursorCol, 2);
    EXPECT_EQ(f.State.NameCommitted, 0);
    EXPECT_EQ(f.FocusedControl(), &f.Edit1);

    // A tab is not a blank: the next press hands the focus over and acts.
    f.Edit1.SetText(" \t");
    g.app.Press(CellX(2), CellY(2), MouseButton::Left);
    EXPECT_EQ(f.State.Selected, 1);
    EXPECT_EQ(f.State.NameCommitted, 1);
    EXPECT_EQ(f.FocusedControl(), nullptr);
}

TEST(MouseModes, TheRightButtonEndsTheProgramOnItsReleaseInEveryMode) {
    struct Case {
        const char* mode;
        std::function<void(Game&)> enter;
    };
    const Case cases[] = {
        {"board", [](Game& g) { g.CommitName(); }},
        {"name box focused", [](Game&) {}},
        {"blank name", [](Game& g) { g.form->Edit1.SetText(""); }},
        {"score panel",
         [](Game& g) {
             g.CommitName();
             g.app.Key('H');
         }},
        {"victory screen",
         [](Game& g) {
             g.CommitName();
             g.form->ShowVictoryScreen();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Game g;
        c.enter(g);
        const game::GameState before = g.form->State;
        g.app.Press(CellX(5), CellY(3), MouseButton::Right);
        // The press alone does nothing, not even close the victory screen.
        EXPECT_FALSE(g.app.Terminated());
        EXPECT_EQ(g.form->State.VictoryShown, before.VictoryShown);
        EXPECT_EQ(g.form->State.ScorePanelShown, before.ScorePanelShown);
        EXPECT_EQ(g.form->State.CursorCol, before.CursorCol);
        g.app.Release(CellX(5), CellY(3), MouseButton::Right);
        EXPECT_TRUE(g.app.Terminated());
    }
    // Other releases do nothing.
    Game g;
    g.CommitName();
    g.app.Release(CellX(5), CellY(3), MouseButton::Left);
    g.app.Release(CellX(5), CellY(3), MouseButton::Middle);
    EXPECT_FALSE(g.app.Terminated());
}

}  // namespace
}  // namespace velmor::app::testing
