// Keys by mode, the name box, and slides with their counting, frames and redraws.
#include <gtest/gtest.h>

#include <vector>

#include "platform/canvas.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

using game::kKeyCtrl;
using game::kKeyDown;
using game::kKeyEnter;
using game::kKeyEsc;
using game::kKeyLeft;
using game::kKeyPgDn;
using game::kKeyPgUp;
using game::kKeyRight;
using game::kKeySpace;
using game::kKeyUp;

TEST(Slide, FiveCellsDrawThirtyFramesAndFiveBoards) {
    Game g(2);  // two pause steps
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Key(kKeyEnter);  // picks up "H" at (2, 2)
    ASSERT_EQ(f.State.Selected, 1);

    // What one board redraw costs in texts, so the pause's own drawings can be told apart.
    const auto textsBefore = f.Canvas.TextOutCount();
    f.DrawBoard();
    const auto textsPerBoard = f.Canvas.TextOutCount() - textsBefore;

    const auto boards = f.DrawBoardCount;
    const auto texts = f.Canvas.TextOutCount();
    const int presents = g.app.PresentCount();
    g.app.KeyDown(kKeyRight);

    EXPECT_EQ(f.DrawBoardCount - boards, 5u);
    EXPECT_EQ(f.Canvas.TextOutCount() - texts, 30 * 2 + 5 * textsPerBoard);
    // The pauses after the atom's fifteen drawings put their frames on screen, and so does the
    // board after each of the first four cells, with the atom on the grid line; the end of the
    // handler the last one. A floor drawing waits for the atom's next picture.
    EXPECT_EQ(g.app.PresentCount() - presents, 15 + 4 + 1);
    g.app.KeyUp(kKeyRight);
    EXPECT_EQ(f.State.Steps, 1);
    EXPECT_EQ(f.State.CursorRow, 2);
    EXPECT_EQ(f.State.CursorCol, 7);
    EXPECT_EQ(f.State.Board[2][7], 'H');
    EXPECT_EQ(f.State.Board[2][2], '0');
    EXPECT_EQ(f.State.Selected, 1);
    EXPECT_EQ(g.Pixel(36 * 7 + 166, 50), platform::clYellow);
    EXPECT_EQ(g.Pixel(212, 42), SpriteColour(0));  // the old cell shows floor
}

// Less motion leaves each cell of a slide one picture, the board with the atom a cell on, and
// changes nothing else; without the additions it is not heeded.
TEST(Slide, LessMotionShowsEachCellsEndPictureOnly) {
    for (const bool additions : {true, false}) {
        Game g(2);
        TGameForm& f = *g.form;
        f.ReducedMotion = true;
        f.Additions = additions;
        g.CommitName();
        g.app.Key(kKeyEnter);
        const auto boards = f.DrawBoardCount;
        const int presents = g.app.PresentCount();
        g.app.KeyDown(kKeyRight);
        EXPECT_EQ(f.DrawBoardCount - boards, 5u);
        // One picture for each of the five cells and the handler's end, or the fifteen frames and
        // the four boards with the atom on the grid line between them.
        EXPECT_EQ(g.app.PresentCount() - presents, additions ? 5 + 1 : 15 + 4 + 1) << "additions " << additions;
        g.app.KeyUp(kKeyRight);
        EXPECT_EQ(f.State.Steps, 1);
        EXPECT_EQ(f.State.Board[2][7], 'H');
        EXPECT_EQ(f.State.Board[2][2], '0');
        EXPECT_EQ(g.Pixel(36 * 7 + 166, 50), platform::clYellow);
    }
}

// The headless window, keeping a copy of every frame it puts on screen.
class RecordingApplication : public platform::HeadlessApplication {
public:
    void Present(const platform::Form& form) override {
        HeadlessApplication::Present(form);
        Frames.push_back(Screen());
    }
    std::vector<std::vector<TColor>> Frames;
};

TEST(Slide, EveryFrameOnScreenShowsTheAtomWholeAndFartherOn) {
    GameDir dir;
    RecordingApplication app;
    app.SetDrawingTimeMs(PauseStepMs(1));
    TGameForm form(app);
    app.Run(form);
    app.Key(kKeyEnter);  // leaves the name box
    app.Key(kKeyEnter);  // picks up "H" at (2, 2), drawn from x 212
    // Row 2's line y 75 runs below the marker, through the atom's way.
    constexpr int kLine = 75;
    const TColor atom = form.Canvas.Pixel(215, kLine).value();
    ASSERT_NE(atom, SpriteColour(0));
    app.Frames.clear();
    app.KeyDown(kKeyRight);
    ASSERT_EQ(form.State.CursorCol, 7);

    std::vector<int> shown;
    for (const std::vector<TColor>& frame : app.Frames) {
        int left = -1;
        int width = 0;
        for (int x = 212; x < 212 + 6 * 36; ++x) {
            if (frame[static_cast<std::size_t>(kLine * platform::Canvas::kWidth + x)] == atom) {
                if (left < 0) left = x;
                ++width;
            }
        }
        EXPECT_EQ(width, 36) << "frame " << shown.size() << " shows the atom " << width << " pixels wide";
        shown.push_back(left);
    }
    // 9, 18 and 27 pixels into each of the five cells and then on its grid line, where the
    // next cell begins: every quarter of a cell, never a jump of half of one.
    std::vector<int> expected;
    for (int cell = 0; cell < 5; ++cell) {
        for (int step = 1; step <= 4; ++step) expected.push_back(212 + 36 * cell + 9 * step);
    }
    EXPECT_EQ(shown, expected);
}

TEST(Slide, ThePauseDrawsBlackStarsAtItsPlace) {
    Game g(3);  // three pause steps
    TGameForm& f = *g.form;
    const auto texts = f.Canvas.TextOutCount();
    f.AnimationPause();
    EXPECT_EQ(f.Canvas.TextOutCount() - texts, 3u);
    EXPECT_EQ(f.Canvas.Font.Color, platform::clBlack);
    EXPECT_EQ(f.Canvas.Brush.Color, platform::clBlack);
    EXPECT_EQ(g.Pixel(662, 514), platform::clBlack);

    Game still(0);
    const auto none = still.form->Canvas.TextOutCount();
    still.form->AnimationPause();
    EXPECT_EQ(still.form->Canvas.TextOutCount(), none);
}

TEST(Slide, StepsCountOncePerMoveAndNotAgainstAWall) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Key(kKeyEnter);
    const auto boards = f.DrawBoardCount;
    g.app.Key(kKeyLeft);  // wall at once
    g.app.Key(kKeyUp);
    EXPECT_EQ(f.State.Steps, 0);
    EXPECT_EQ(f.DrawBoardCount, boards);
    EXPECT_EQ(g.Pixel(238, 50), platform::clYellow);
    g.app.Key(kKeyDown);  // (2, 2) down to (4, 2), in front of the wall
    EXPECT_EQ(f.State.Steps, 1);
    EXPECT_EQ(f.State.CursorRow, 4);
    g.app.Key(kKeyRight);  // stops in front of "O" at (4, 3): nothing moves
    EXPECT_EQ(f.State.Steps, 1);
    EXPECT_EQ(f.State.CursorCol, 2);
    g.app.Key(kKeyUp);
    EXPECT_EQ(f.State.Steps, 2);
    EXPECT_EQ(f.State.CursorRow, 2);
}

TEST(Slide, CompletingTheMoleculeSolvesTheLevelOnce) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Key(kKeyPgUp);
    g.app.Key(kKeySpace);  // level 2
    ASSERT_EQ(f.State.Level, 2);
    g.app.Key(kKeyDown);
    g.app.Key(kKeyDown);
    g.app.Key(kKeyEnter);  // "O" at (4, 2)
    g.app.Key(kKeyUp);     // stops under "H": H above O
    EXPECT_EQ(f.State.CursorRow, 3);
    EXPECT_EQ(f.State.Steps, 1);
    EXPECT_EQ(f.State.Solved, 1);
    // Further moves are neither counted nor a second victory.
    g.app.Key(kKeyDown);
    g.app.Key(kKeyUp);
    EXPECT_EQ(f.State.Steps, 1);
    EXPECT_EQ(f.State.Solved, 1);
}

TEST(Slide, AMoveAfterTheVictoryIsMadeButNotCounted) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Key(kKeyPgUp);
    g.app.Key(kKeySpace);  // level 2
    g.app.Key(kKeyDown);
    g.app.Key(kKeyDown);
    g.app.Key(kKeyEnter);
    g.app.Key(kKeyUp);  // "O" under "H": won in one move
    ASSERT_EQ(f.State.Solved, 1);
    ASSERT_EQ(f.State.VictoryShown, 1);
    g.app.Key(kKeyEnter);  // closes the victory screen
    ASSERT_EQ(f.State.ScorePanelShown, 1);
    g.app.Key(kKeyEnter);  // closes the high-score panel
    ASSERT_EQ(f.State.ScorePanelShown, 0);
    g.app.Key(kKeyEnter);  // picks "O" up again
    ASSERT_EQ(f.State.Selected, 1);

    g.app.Key(kKeyDown);  // the atom really moves back down...
    EXPECT_EQ(f.State.CursorRow, 4);
    EXPECT_EQ(f.State.Board[4][2], 'O');
    EXPECT_EQ(f.State.Board[3][2], '0');
    EXPECT_EQ(f.State.Steps, 1);  // ...and the move is not counted
    g.app.Key(kKeyUp);            // the molecule complete once more: no second victory
    EXPECT_EQ(f.State.Board[3][2], 'O');
    EXPECT_EQ(f.State.Steps, 1);
    EXPECT_EQ(f.State.Solved, 1);
    EXPECT_EQ(f.State.VictoryShown, 0);
}

TEST(Slide, ACellOutsideTheLevelStopsTheAtom) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Key(kKeyPgDn);  // 1 down to the last level, 4, then 3
    g.app.Key(kKeyPgDn);
    g.app.Key(kKeySpace);
    ASSERT_EQ(f.State.Level, 3);
    ASSERT_EQ(f.State.BoardWidth, 5);
    g.app.Key(kKeyEnter);
    g.app.Key(kKeyRight);
    EXPECT_EQ(f.State.CursorCol, 5);
    EXPECT_EQ(f.State.Board[2][5], 'H');
}

TEST(Slide, ClearsTheBannerWhenTheAtomLeavesItsCell) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Key(kKeyPgDn);
    g.app.Key(kKeySpace);  // level 4: its molecule has no atoms, so the match leaves the banner alone
    ASSERT_EQ(f.State.Level, 4);
    f.State.Solved = 1;
    g.app.Key(kKeyEnter);
    f.State.VictoryBanner = true;
    g.app.Key(kKeyLeft);  // against the wall: the atom never leaves its cell
    EXPECT_TRUE(f.State.VictoryBanner);
    g.app.Key(kKeyRight);
    EXPECT_FALSE(f.State.VictoryBanner);
    EXPECT_EQ(f.State.CursorCol, 4);
}

TEST(Slide, TheMatchClearsTheBannerOnEveryAttempt) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Key(kKeyEnter);
    f.State.VictoryBanner = true;
    g.app.Key(kKeyLeft);
    EXPECT_FALSE(f.State.VictoryBanner);
}

TEST(Keyboard, ArrowsStepAndCtrlArrowsJump) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Key(kKeyUp);
    EXPECT_EQ(f.State.CursorRow, 1);
    g.app.Key(kKeyUp);
    EXPECT_EQ(f.State.CursorRow, 1);
    g.app.KeyDown(kKeyCtrl);
    EXPECT_EQ(f.State.CtrlHeld, 1);
    g.app.Key(kKeyRight);  // from (1, 2) to the next atom in reading order, "H" at (2, 2)
    EXPECT_EQ(f.State.CursorRow, 2);
    EXPECT_EQ(f.State.CursorCol, 2);
    g.app.Key(kKeyDown);  // column order: "O" at (4, 3)
    EXPECT_EQ(f.State.CursorRow, 4);
    EXPECT_EQ(f.State.CursorCol, 3);
    g.app.Key(kKeyEnter);  // Enter with Ctrl held does nothing
    EXPECT_EQ(f.State.Selected, 0);
    g.app.KeyUp(kKeyCtrl);
    EXPECT_EQ(f.State.CtrlHeld, 0);
    g.app.Key(kKeyEnter);
    EXPECT_EQ(f.State.Selected, 1);
    // With an atom selected, Ctrl+arrow moves the selection to the next atom.
    g.app.KeyDown(kKeyCtrl);
    g.app.Key(kKeyLeft);
    g.app.KeyUp(kKeyCtrl);
    EXPECT_EQ(f.State.Selected, 1);
    EXPECT_EQ(f.State.CursorRow, 2);
    EXPECT_EQ(f.State.CursorCol, 2);
    EXPECT_EQ(g.Pixel(238, 50), platform::clYellow);
}

TEST(Keyboard, LosingTheFocusToAnotherProgramForgetsCtrl) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.KeyDown(kKeyCtrl);
    g.app.Deactivate();  // the release happens elsewhere
    EXPECT_EQ(f.State.CtrlHeld, 0);
    g.app.Activate();
    // Back in the window the focus goes to the name box; leaving it, Enter selects again.
    g.CommitName();
    g.app.Key(kKeyEnter);
    EXPECT_EQ(f.State.Selected, 1);
    g.app.Key(kKeyRight);
    EXPECT_EQ(f.State.Steps, 1);
}

TEST(Keyboard, TheChooserStepsCyclicallyAndSpaceStartsTheChosenLevel) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Key(kKeyPgDn);
    EXPECT_EQ(f.State.ChosenLevel, 4);
    g.app.Key(kKeyPgUp);
    EXPECT_EQ(f.State.ChosenLevel, 1);
    g.app.Key(kKeyPgUp);
    EXPECT_EQ(f.State.ChosenLevel, 2);
    EXPECT_EQ(f.State.Level, 1);

    g.app.Key(kKeyDown);
    g.app.Key(kKeyEnter);
    f.State.Steps = 7;
    f.State.Solved = 1;
    g.app.Key(kKeySpace);
    EXPECT_EQ(f.State.Level, 2);
    EXPECT_EQ(f.State.ScoreLevel, 2);
    EXPECT_EQ(f.State.CursorRow, 2);
    EXPECT_EQ(f.State.CursorCol, 2);
    EXPECT_EQ(f.State.Steps, 0);
    EXPECT_EQ(f.State.Solved, 0);
    EXPECT_EQ(f.State.Selected, 0);
    EXPECT_EQ(f.State.BoardWidth, 7);
    // The window was cleared: level 1's ninth column is gone.
    EXPECT_EQ(g.Pixel(36 * 9 + 140, 6), platform::clBlack);
}

TEST(Keyboard, TheHighScorePanelHoldsBackTheGamesKeys) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    g.app.Key('H');
    ASSERT_EQ(f.State.ScorePanelShown, 1);
    for (std::uint16_t key : {kKeyRight, kKeyDown, kKeyPgUp, kKeyCtrl}) {
        g.app.Key(key);
    }
    EXPECT_EQ(f.State.CursorCol, 2);
    EXPECT_EQ(f.State.CursorRow, 2);
    EXPECT_EQ(f.State.ChosenLevel, 1);
    g.app.KeyDown(kKeyCtrl);
    EXPECT_EQ(f.State.CtrlHeld, 0);
    g.app.KeyUp(kKeyCtrl);
    struct Case {
        std::uint16_t key;
    };
    for (const Case c : {Case{kKeyEnter}, Case{kKeySpace}, Case{kKeyEsc}}) {
        g.app.Key('H');
        const auto boards = f.DrawBoardCount;
        g.app.Key(c.key);
        EXPECT_EQ(f.State.ScorePanelShown, 0) << c.key;
        EXPECT_EQ(f.DrawBoardCount, boards + 1) << c.key;
        EXPECT_FALSE(g.app.Terminated()) << c.key;
        EXPECT_EQ(f.State.Level, 1) << c.key;
    }
}

TEST(Keyboard, EscOnTheBoardEndsTheProgram) {
    Game g;
    g.CommitName();
    EXPECT_FALSE(g.app.Terminated());
    g.app.Key(kKeyEsc);
    EXPECT_TRUE(g.app.Terminated());
}

TEST(Keyboard, AnyKeyOnTheVictoryScreenOnlyClosesIt) {
    Game g;
    TGameForm& f = *g.form;
    g.CommitName();
    f.State.VictoryShown = 1;
    g.app.Key(kKeyRight);
    EXPECT_EQ(f.State.VictoryShown, 0);
    EXPECT_EQ(f.State.CursorCol, 2);
    EXPECT_EQ(f.State.KeyCode, kKeyRight);
}

TEST(NameBox, EnterWithANameHandsTheFocusToTheWindow) {
    Game g;
    TGameForm& f = *g.form;
    ASSERT_EQ(f.FocusedControl(), &f.Edit1);
    g.app.Key(kKeyEnter);
    EXPECT_EQ(f.FocusedControl(), nullptr);
    EXPECT_EQ(f.State.NameCommitted, 1);
    EXPECT_EQ(f.State.Selected, 0);  // the key itself had no game effect
    g.app.Key(kKeyEnter);
    EXPECT_EQ(f.State.Selected, 1);
}

TEST(NameBox, CommitKeysAndTheOthers) {
    struct Case {
        std::uint16_t key;
        bool handsOver;
    };
    const Case cases[] = {
        {kKeyEnter, true}, {kKeyUp, true},     {kKeyDown, true},   {kKeyPgUp, true}, {kKeyPgDn, true}, {kKeyEsc, true},
        {kKeyLeft, false}, {kKeyRight, false}, {kKeySpace, false}, {9, false},       {36, false},      {35, false},
    };
    for (const Case& c : cases) {
        Game g;
        TGameForm& f = *g.form;
        g.app.Key(c.key);
        EXPECT_EQ(f.FocusedControl() == nullptr, c.handsOver) << c.key;
        EXPECT_EQ(f.State.NameCommitted, c.handsOver ? 1 : 0) << c.key;
        EXPECT_FALSE(g.app.Terminated()) << c.key;
        EXPECT_EQ(f.State.CursorRow, 2) << c.key;
        EXPECT_EQ(f.State.ChosenLevel, 1) << c.key;
    }
}

TEST(NameBox, ABlankNameKeepsTheFocus) {
    for (const char* name : {"", "   "}) {
        Game g;
        TGameForm& f = *g.form;
        f.Edit1.SetText(name);
        EXPECT_TRUE(f.NameIsBlank());
        g.app.Key(kKeyEnter);
        g.app.Key(kKeyEsc);
        EXPECT_EQ(f.FocusedControl(), &f.Edit1) << '"' << name << '"';
        EXPECT_EQ(f.State.NameCommitted, 0);
        EXPECT_FALSE(g.app.Terminated());
    }
    Game g;
    g.form->Edit1.SetText(" \t ");
    EXPECT_FALSE(g.form->NameIsBlank());
}

TEST(NameBox, AStarIsNeverTyped) {
    Game g;
    TGameForm& f = *g.form;
    g.app.Key(35);  // End: keep the start text and type after it
    g.app.Type("a*b*cdef");
    EXPECT_EQ(f.Edit1.Text(), "NoNameabcd");
    // Pasted text does not pass through the key handler, but the paste filter drops "*" too.
    f.Edit1.SetText("x");
    g.app.Paste("*y");
    EXPECT_EQ(f.Edit1.Text(), "xy");
}

TEST(NameBox, CtrlIsTrackedAcrossTheBoxAndTheWindow) {
    Game g;
    TGameForm& f = *g.form;
    g.app.KeyDown(kKeyCtrl);  // in the box
    EXPECT_EQ(f.State.CtrlHeld, 1);
    g.app.Key(kKeyEnter);  // with Ctrl held the box still hands over
    ASSERT_EQ(f.FocusedControl(), nullptr);
    g.app.KeyUp(kKeyCtrl);  // released on the window
    EXPECT_EQ(f.State.CtrlHeld, 0);
}

TEST(NameBox, ARepaintAfterACommitTakesTheFocusBack) {
    Game g;
    TGameForm& f = *g.form;
    g.app.Paint();
    EXPECT_EQ(f.FocusedControl(), &f.Edit1);  // no name committed yet
    g.CommitName();
    g.app.Click(100, 450, platform::MouseButton::Left);  // into the box again
    ASSERT_EQ(f.FocusedControl(), &f.Edit1);
    f.Edit1.SetText("");
    g.app.Paint();
    EXPECT_EQ(f.FocusedControl(), nullptr);
}

}  // namespace
}  // namespace velmor::app::testing
