// Hints in steps on the board: the count the solver proves, the move it names, that move played;
// answers that come for a position no longer on the board; the par after a win; and the classic
// game, which has none of it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "draw/level_list.h"
#include "game/history.h"
#include "solver/hint.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

using namespace std::chrono_literals;

// The solver's own answer for the position on the board, with no limit: what the hint must say.
solver::Hint Optimum(const TGameForm& form) {
    game::GameState start = form.State;
    game::ShowPosition(start, form.History.Start());
    solver::HintEngine engine(solver::LayoutOfState(start));
    return engine.For(form.State, solver::HintBudget{});
}

// Asks for a hint and waits for its answer to reach the window.
void AskAndAwait(Game& g) {
    g.app.Key(game::kKeyI);
    ASSERT_EQ(g.form->Hint.Stage, 1);
    ASSERT_TRUE(g.app.DeliverThreadPosts(30s));
    ASSERT_TRUE(g.form->Hint.Answer.has_value());
}

// Starts level 2 and selects its "O", two rows below the cursor's start on "H".
void SelectTheOxygenOfLevel2(Game& g) {
    g.app.Key(game::kKeyPgUp);
    g.app.Key(game::kKeySpace);
    g.app.Key(game::kKeyDown);
    g.app.Key(game::kKeyDown);
    g.app.Key(game::kKeyEnter);
}

struct HintCase {
    const char* name;
    int level;
    // Moves played before the hint is asked for, as the arrow keys play them on the atom selected
    // at the cursor's start.
    std::vector<std::uint16_t> before;
};

TEST(Hint, CountsTheSolversOptimumNamesItsMoveAndPlaysItInThreeSteps) {
    const std::vector<HintCase> cases = {
        {"level 1 from its start", 1, {}},
        {"level 1 after a move away", 1, {game::kKeyDown}},
        {"level 2, one move from the molecule", 2, {}},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(0, kLevelLines, true);
        g.CommitName();
        for (int i = 1; i < c.level; ++i) g.app.Key(game::kKeyPgUp);
        g.app.Key(game::kKeySpace);
        g.app.Key(game::kKeyEnter);
        for (const std::uint16_t key : c.before) g.app.Key(key);
        const game::GameState& s = g.form->State;
        const int steps = s.Steps;

        const solver::Hint best = Optimum(*g.form);
        ASSERT_EQ(best.Status, solver::HintStatus::Proven);
        AskAndAwait(g);
        const draw::HintView& answer = *g.form->Hint.Answer;
        EXPECT_EQ(answer.What, draw::HintView::Kind::Proven);
        EXPECT_EQ(answer.Moves, best.Moves);
        EXPECT_EQ(g.form->StripMessage(),
                  "Hint: " + std::to_string(best.Moves) + (best.Moves == 1 ? " move" : " moves") + " to go");
        ASSERT_TRUE(answer.First.has_value());
        const game::Move first = *answer.First;

        g.app.Key(game::kKeyF2);  // the second key asks for the same
        EXPECT_EQ(g.form->Hint.Stage, 2);
        EXPECT_NE(g.form->StripMessage().find("move the atom at row " + std::to_string(first.Cell.Row) + ", column " +
                                              std::to_string(first.Cell.Col)),
                  std::string::npos)
            << g.form->StripMessage();
        EXPECT_EQ(s.Steps, steps);

        g.app.Key(game::kKeyI);
        EXPECT_EQ(s.Steps, steps + 1);
        ASSERT_FALSE(g.form->History.Path().empty());
        EXPECT_EQ(g.form->History.Path().back(), first);
        // The move played lies on a shortest way: one move fewer is left, or the level is won.
        if (best.Moves == 1) {
            EXPECT_EQ(s.Solved, 1);
        } else {
            EXPECT_EQ(Optimum(*g.form).Moves, best.Moves - 1);
            EXPECT_EQ(g.form->Hint.Stage, 0);
        }
    }
}

TEST(Hint, AnAnswerForAPositionThatHasChangedIsNeverShown) {
    struct ChangeCase {
        const char* name;
        std::uint16_t key;
    };
    const std::vector<ChangeCase> cases = {
        {"a move", game::kKeyRight},
        {"a restart", game::kKeyF5},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(0, kLevelLines, true);
        g.CommitName();
        g.app.Key(game::kKeyEnter);
        if (c.key == game::kKeyF5) g.app.Key(game::kKeyDown);  // something to restart from
        g.app.Key(game::kKeyI);
        // Time enough for the tiny level's answer to be on its way to the window already.
        std::this_thread::sleep_for(200ms);
        g.app.Key(c.key);
        g.app.DeliverThreadPosts(200ms);
        EXPECT_EQ(g.form->Hint.Stage, 0);
        EXPECT_FALSE(g.form->Hint.Answer.has_value());
        EXPECT_EQ(g.form->StripMessage(), "");
        // A hint asked for afresh is the new position's.
        AskAndAwait(g);
        EXPECT_EQ(g.form->Hint.Answer->Moves, Optimum(*g.form).Moves);
    }
}

TEST(Hint, UndoDropsTheHintOnShow) {
    Game g(0, kLevelLines, true);
    g.CommitName();
    g.app.Key(game::kKeyEnter);
    g.app.Key(game::kKeyDown);
    AskAndAwait(g);
    g.app.Key(game::kKeyU);
    EXPECT_EQ(g.form->Hint.Stage, 0);
    EXPECT_EQ(g.form->StripMessage(), "");
}

TEST(Hint, NoneOnASolvedLevelNorInTheClassicGame) {
    {
        SCOPED_TRACE("solved");
        Game g(0, kLevelLines, true);
        g.CommitName();
        SelectTheOxygenOfLevel2(g);
        g.app.Key(game::kKeyUp);  // "O" up under "H": the molecule
        ASSERT_EQ(g.form->State.Solved, 1);
        g.app.Key(game::kKeyEnter);  // the victory screen closes
        g.app.Key(game::kKeyEnter);  // and the high-score panel
        g.app.Key(game::kKeyI);
        EXPECT_EQ(g.form->Hint.Stage, 0);
        EXPECT_FALSE(g.form->CanAskHint());
    }
    {
        SCOPED_TRACE("classic");
        Game g(0, kLevelLines, false);
        g.CommitName();
        g.app.Key(game::kKeyEnter);
        const game::GameState before = g.form->State;
        g.app.Key(game::kKeyI);
        g.app.Key(game::kKeyF2);
        EXPECT_EQ(g.form->Hint.Stage, 0);
        EXPECT_FALSE(g.app.DeliverThreadPosts(100ms));
        EXPECT_EQ(g.form->State.Board, before.Board);
        EXPECT_EQ(g.form->State.Steps, before.Steps);
    }
}

TEST(Hint, AWinAfterAHintIsMarkedSoInTheProgressAndOnTheList) {
    for (const bool hinted : {true, false}) {
        SCOPED_TRACE(hinted ? "after a hint" : "on one's own");
        Game g(0, kLevelLines, true);
        g.CommitName();
        SelectTheOxygenOfLevel2(g);
        if (hinted) {
            AskAndAwait(g);
            g.app.Key(game::kKeyI);
            g.app.Key(game::kKeyI);  // plays the one move that builds the molecule
        } else {
            g.app.Key(game::kKeyUp);
        }
        ASSERT_EQ(g.form->State.Solved, 1);
        EXPECT_EQ(g.form->SavedProgress.Hinted.count(2) > 0, hinted);
        // The record of the high scores is the Parts' own whatever helped.
        ASSERT_EQ(g.form->State.ScoreTable.size(), 1U);
        EXPECT_EQ(g.form->State.ScoreTable[0], "NoName        1");
        draw::LevelListRow row;
        row.Solved = true;
        row.Hinted = g.form->SavedProgress.Hinted.count(2) > 0;
        EXPECT_EQ(draw::LevelRowText(row).front(), hinted ? '+' : '*');
    }
}

struct ParCase {
    const char* name;
    bool additions;
    int par;
    std::vector<std::uint16_t> moves;  // the selected "O" of level 2, ending under "H"
    std::string message;
    int parAfter;
};

TEST(ParAfterWin, TheStripSetsTheResultAgainstThePar) {
    const std::vector<ParCase> cases = {
        {"equal", true, 1, {game::kKeyUp}, "1 move, par 1: perfect", 1},
        {"above", true, 1, {game::kKeyRight, game::kKeyLeft, game::kKeyUp}, "3 moves, par 1", 1},
        {"below: the par is wrong",
         true,
         2,
         {game::kKeyUp},
         "1 move, par 2? The stored par is wrong: your moves, played again, win in 1 move",
         1},
        {"classic", false, 1, {game::kKeyUp}, "", 1},
    };
    for (const ParCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(0, kLevelLines, c.additions);
        g.form->Par[2] = c.par;
        g.CommitName();
        SelectTheOxygenOfLevel2(g);
        for (const std::uint16_t key : c.moves) g.app.Key(key);
        ASSERT_EQ(g.form->State.Solved, 1);
        EXPECT_EQ(g.form->StripMessage(), c.message);
        EXPECT_EQ(g.form->Par[2], c.parAfter);
        // The next level start ends the message.
        g.app.Key(game::kKeyEnter);
        g.app.Key(game::kKeyEnter);
        g.app.Key(game::kKeySpace);
        EXPECT_EQ(g.form->StripMessage(), "");
    }
}

}  // namespace
}  // namespace velmor::app::testing
