// The molecule match: anchor rule, border rule, the walk's early stop and the victory banner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/match.h"
#include "tests/game/board_text.h"

namespace velmor::game {
namespace {

using testing::LevelOf;

// Checks how far MatchMolecule gets when it lays a molecule over the board. Each case builds a
// state with LevelOf, calls MatchMolecule once and compares the counts. The expected numbers fix
// the rules: the first board cell in reading order that holds the molecule's first atom is the one
// anchor; the atoms after it are compared at the same offsets until one fails; holes are passed
// over; and cells in the board's outer rows and columns do not match. The call may clear
// VictoryBanner but leaves both grids unchanged.
TEST(MatchMolecule, Cases) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        std::vector<std::string> molecule;
        int matched;
        int atoms;
    };
    const std::vector<std::string> water = {"2L3"};
    const std::vector<std::string> bent = {"2L", "03"};
    // A spare "2" does harm when it comes first in reading order. With "1000201" above "12L3001"
    // the walk anchors at row 2, column 5, finds floor to the right and ends at 1; the complete
    // molecule below is not tried. In "1203001" the "3" is in place, but the missing "L" ends the
    // walk at 1 before reaching it.
    const Case cases[] = {
        {"top-left corner", {"1111111", "12L3001", "1000001", "1111111"}, water, 3, 3},
        {"bottom-right corner", {"1111111", "1000001", "1002L31", "1111111"}, water, 3, 3},
        {"shifted into the middle", {"11111111", "10000001", "1002L301", "10000001", "11111111"}, water, 3, 3},
        {"last atom out of place", {"1111111", "12L0301", "1000001", "1111111"}, water, 2, 3},
        {"first atom beside the others", {"1111111", "1200001", "10L3001", "1111111"}, water, 1, 3},
        {"middle atom missing stops the walk", {"1111111", "1203001", "1L00001", "1111111"}, water, 1, 3},
        {"hole over floor", {"111111", "12L001", "103001", "111111"}, bent, 3, 3},
        {"hole over an atom", {"111111", "12L001", "1A3001", "111111"}, bent, 3, 3},
        {"hole over an atom of the anchor kind", {"111111", "12L001", "123001", "111111"}, bent, 3, 3},
        {"hole over a wall", {"111111", "12L001", "113001", "111111"}, bent, 3, 3},
        {"spare anchor kind earlier in reading order", {"1111111", "1000201", "12L3001", "1111111"}, water, 1, 3},
        {"spare anchor kind later in reading order", {"1111111", "12L3001", "1000201", "1111111"}, water, 3, 3},
        {"spare atom of another kind earlier", {"1111111", "1000031", "12L3001", "1111111"}, water, 3, 3},
        {"turned a quarter", {"111111", "120001", "1L0001", "130001", "111111"}, water, 1, 3},
        {"mirrored", {"1111111", "13L2001", "1000001", "1111111"}, water, 1, 3},
        {"anchor kind absent", {"1111111", "10L3001", "1000001", "1111111"}, water, 0, 3},
        {"complete but on the top border", {"2L30", "1001", "1111"}, water, 0, 3},
        {"complete but on the right border", {"111111", "1002L3", "111111"}, water, 2, 3},
        {"empty molecule", {"111", "121", "111"}, {}, 0, 0},
        {"molecule of floor only", {"111", "121", "111"}, {"00", "00"}, 0, 0},
    };
    for (const Case& c : cases) {
        GameState state = LevelOf(c.board, c.molecule);
        state.VictoryBanner = true;
        const GameState before = state;
        const MatchCounts counts = MatchMolecule(state);
        EXPECT_EQ(counts.Matched, c.matched) << c.name;
        EXPECT_EQ(counts.Atoms, c.atoms) << c.name;
        // A molecule without atoms gives 0 of 0, for which Complete() is true, so Complete() alone
        // does not tell a solved level from one that asks for nothing.
        EXPECT_EQ(counts.Complete(), c.matched == c.atoms) << c.name;
        // The banner is down even after 3 of 3, so a full match does not leave it raised; that is
        // left to the caller.
        EXPECT_EQ(state.VictoryBanner, c.atoms == 0)
            << c.name << ": the banner is cleared only for a molecule with atoms";
        EXPECT_EQ(state.Board, before.Board) << c.name;
        EXPECT_EQ(state.Molecule, before.Molecule) << c.name;
    }
}

// Each border is tried with the pair touching it and with the pair one cell further in, so a limit
// that is off by one in either direction fails a case.
TEST(MatchMolecule, TheBorderOnEverySideIsNeverMatched) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        std::vector<std::string> molecule;
        int matched;
    };
    const std::vector<std::string> upright = {"2", "3"};
    const std::vector<std::string> lying = {"23"};
    // In "10023" the "2" in column 4 counts and the "3" in column 5, the last, does not, giving 1;
    // one column to the left both count. A "1" in a molecule is counted as an atom too, so "2"
    // over "1" has two, and the wall it finds in the bottom row does not match.
    const Case cases[] = {
        // The pair one cell inside each border matches; on the border it stops there.
        {"top border", {"11211", "10301", "10001", "10001", "11111"}, upright, 0},
        {"below the top border", {"11111", "10201", "10301", "10001", "11111"}, upright, 2},
        {"bottom border", {"11111", "10001", "10001", "10201", "11311"}, upright, 1},
        {"above the bottom border", {"11111", "10001", "10201", "10301", "11111"}, upright, 2},
        {"left border", {"11111", "10001", "23001", "10001", "11111"}, lying, 0},
        {"right of the left border", {"11111", "10001", "12301", "10001", "11111"}, lying, 2},
        {"right border", {"11111", "10001", "10023", "10001", "11111"}, lying, 1},
        {"left of the right border", {"11111", "10001", "10231", "10001", "11111"}, lying, 2},
        // A legal level: a molecule that asks for a wall beside its atom is never complete
        // against the level's own outer wall.
        {"wall asked for under the atom, against the bottom wall", {"111", "121", "111"}, {"2", "1"}, 1},
        {"wall asked for right of the atom, against the right wall", {"111", "121", "111"}, {"21"}, 1},
    };
    for (const Case& c : cases) {
        GameState state = LevelOf(c.board, c.molecule);
        const MatchCounts counts = MatchMolecule(state);
        EXPECT_EQ(counts.Matched, c.matched) << c.name;
        EXPECT_EQ(counts.Atoms, 2) << c.name;
        EXPECT_EQ(counts.Complete(), c.matched == 2) << c.name;
    }
}

}  // namespace
}  // namespace velmor::game
