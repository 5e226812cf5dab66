// Every stored solution played in the game window on the headless backend, as a player would play
// it with the keys or with the mouse: each move slides its atom where the game's rules say, and
// the victory comes with exactly the last move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level_file.h"
#include "game/slide.h"
#include "game/text_lines.h"
#include "solver/solutions_file.h"
#include "solver/solver.h"
#include "tests/app/game_dir.h"
#include "tests/game/board_text.h"

namespace velmor::app::testing {
namespace {

using game::CellPos;

enum class Input { Keys, Clicks };

CellPos CursorOf(const TGameForm& form) { return {form.State.CursorRow, form.State.CursorCol}; }

void PressKey(Game& g, std::uint16_t key) { g.app.Key(key); }

// The cursor taken to the atom with the arrows (putting a selected atom down first), the atom
// picked up with Enter and sent off with the arrow of its direction.
void PlayByKeys(Game& g, const game::Move& move) {
    const TGameForm& f = *g.form;
    if (f.State.Selected == 1 && CursorOf(f) != move.Cell) {
        PressKey(g, game::kKeyEnter);
    }
    while (f.State.Selected == 0 && CursorOf(f) != move.Cell) {
        const CellPos at = CursorOf(f);
        const std::uint16_t key = at.Row < move.Cell.Row   ? game::kKeyDown
                                  : at.Row > move.Cell.Row ? game::kKeyUp
                                  : at.Col < move.Cell.Col ? game::kKeyRight
                                                           : game::kKeyLeft;
        PressKey(g, key);
        ASSERT_NE(CursorOf(f), at) << "the cursor does not move towards the atom";
    }
    if (f.State.Selected == 0) {
        PressKey(g, game::kKeyEnter);
    }
    ASSERT_EQ(f.State.Selected, 1);
    PressKey(g, game::KeyOfDirection(move.Dir));
}

// The middle of a board cell on the window.
void ClickCell(Game& g, CellPos cell) {
    g.app.Click(36 * cell.Col + 158, 36 * cell.Row - 12, platform::MouseButton::Left);
}

// A click on the atom picks it up, unless it is already; a click on the next cell in the
// direction sends it off.
void PlayByClicks(Game& g, const game::Move& move) {
    const TGameForm& f = *g.form;
    if (CursorOf(f) != move.Cell || f.State.Selected == 0) {
        ClickCell(g, move.Cell);
    }
    ASSERT_EQ(CursorOf(f), move.Cell);
    ASSERT_EQ(f.State.Selected, 1);
    ClickCell(g, {move.Cell.Row + game::RowStep(move.Dir), move.Cell.Col + game::ColStep(move.Dir)});
}

class PlayedSolutions : public ::testing::TestWithParam<Input> {};

TEST_P(PlayedSolutions, EveryLevelIsWonWithItsLastMove) {
    const std::vector<std::string> lines = game::ReadTextLines(VELMOR_LEVEL_FILE);
    const std::vector<game::LevelLayout> levels = game::ParseLevelLines(lines);
    const solver::StoredSolutions stored = solver::ReadSolutions(VELMOR_SOLUTIONS_FILE);
    ASSERT_TRUE(stored.Problems.empty()) << stored.Problems.front();
    ASSERT_EQ(stored.Moves.size(), levels.size());

    for (const auto& [level, moves] : stored.Moves) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_LE(static_cast<std::size_t>(level), levels.size());
        Game g(0, lines);
        TGameForm& f = *g.form;
        g.CommitName();
        // The player chooses the level and starts it.
        for (int n = 1; n < level; ++n) g.app.Key(game::kKeyPgUp);
        g.app.Key(game::kKeySpace);
        ASSERT_EQ(f.State.Level, level);

        // The board the game's rules expect after each move.
        game::GameState expected = solver::StateOfLevel(levels[level - 1]);
        for (std::size_t m = 0; m < moves.size(); ++m) {
            SCOPED_TRACE("move " + std::to_string(m + 1) + " " + game::FormatMove(moves[m]));
            ASSERT_EQ(f.State.Solved, 0) << "won before the last move";
            ASSERT_EQ(f.State.VictoryShown, 0) << "won before the last move";
            if (GetParam() == Input::Keys) {
                PlayByKeys(g, moves[m]);
            } else {
                PlayByClicks(g, moves[m]);
            }
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(game::PlayMove(expected, moves[m]));
            EXPECT_EQ(game::testing::BoardRowsOf(f.State), game::testing::BoardRowsOf(expected));
            EXPECT_EQ(f.State.Steps, static_cast<int>(m + 1));
        }
        EXPECT_EQ(f.State.Solved, 1) << "not won by the last move";
        EXPECT_EQ(f.State.VictoryShown, 1) << "no victory screen after the last move";
        EXPECT_EQ(f.State.Steps, static_cast<int>(moves.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(ByPlayer, PlayedSolutions, ::testing::Values(Input::Keys, Input::Clicks),
                         [](const auto& param) { return param.param == Input::Keys ? "Keys" : "Clicks"; });

}  // namespace
}  // namespace velmor::app::testing
