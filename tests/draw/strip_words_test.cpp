// The strip's words about a hint and about a won level's par.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "draw/strip.h"

namespace velmor::draw {
namespace {

using Kind = HintView::Kind;

// Stage 0 gives no words even when an answer is ready. Stage 1 tells only how many moves remain,
// and stage 2 adds which atom to move and where. An empty answer at stage 1 or 2 reads as still
// thinking.
TEST(StripWords, HintSaysPlainlyWhatItFoundAndWhetherItIsProven) {
    const game::Move move{{3, 5}, game::Direction::Right};
    struct Case {
        int stage;
        std::optional<HintView> answer;
        std::string words;
    };
    // A proven count is stated as exact and its move can be played with I; an unproven 4 becomes
    // "at least 4" and its move is only a suggestion. A count of 1 takes the singular "move".
    const std::vector<Case> cases = {
        {0, HintView{Kind::Proven, 7, move, {}}, ""},
        {1, std::nullopt, "Hint: thinking..."},
        {2, std::nullopt, "Hint: thinking..."},
        {1, HintView{Kind::Proven, 7, move, {}}, "Hint: 7 moves to go"},
        {1, HintView{Kind::Proven, 1, move, {}}, "Hint: 1 move to go"},
        {2, HintView{Kind::Proven, 7, move, {}},
         "Hint: 7 moves to go; move the atom at row 3, column 5 right (I plays it)"},
        {1, HintView{Kind::NotProven, 4, move, {}}, "Hint: no proof found in time; at least 4 moves to go"},
        {2, HintView{Kind::NotProven, 4, game::Move{{2, 1}, game::Direction::Up}, {}},
         "Hint: no proof found in time; at least 4 moves to go; try the atom at row 2, column 1 up (not proven)"},
        {2, HintView{Kind::NoWay, 0, std::nullopt, {}},
         "Hint: the molecule can no longer be built from here; undo or restart (F5)"},
        {1, HintView{Kind::NotThisLevel, 0, std::nullopt, {}},
         "Hint: this board is not a position of the level in play"},
        {2, HintView{Kind::Unavailable, 0, std::nullopt, "the hint worker could not be loaded"},
         "Hint: no hint can be worked out here: the hint worker could not be loaded"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HintMessage(c.stage, c.answer), c.words);
    }
}

// Matching par is perfect and exceeding it gets no remark. Only a win below par depends on the
// replay: with 21 moves against 23, a replay that wins again puts the stored par in the wrong,
// while one that does not leaves it standing.
TEST(StripWords, ParAfterAWin) {
    struct Case {
        int moves;
        int par;
        bool replayed;
        std::string words;
    };
    const std::vector<Case> cases = {
        {23, 23, true, "23 moves, par 23: perfect"},
        {25, 23, true, "25 moves, par 23"},
        {1, 1, true, "1 move, par 1: perfect"},
        {21, 23, true, "21 moves, par 23? The stored par is wrong: your moves, played again, win in 21 moves"},
        {21, 23, false, "21 moves, par 23? Your moves do not win again when replayed; the par stands"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParMessage(c.moves, c.par, c.replayed), c.words);
    }
}

}  // namespace
}  // namespace velmor::draw
