// The joint distance of two atoms that cannot pass each other, on boards small enough to count
// the moves by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/pair_distances.h"
#include "solver/problem.h"
#include "tests/levels/tiny_levels.h"

namespace velmor::solver {
namespace {

// Each case solves one pair of targets for every pair of starting cells, then reads the single
// entry for its own start, so the expected count depends only on the board and the four cells.
TEST(PairDistances, CountTheMovesOfTwoAtomsThatBlockEachOther) {
    struct Case {
        const char* name;
        std::vector<std::string> board;  // the walls; atoms only mark cells
        // Cells count from 1 with the walls included, so the floor of "10001" is columns 2 to 4.
        int firstFrom;
        int secondFrom;
        int firstTarget;
        int secondTarget;
        // When true, either atom may fill either target, which is why swapped starts then cost 0.
        bool sameKind;
        int moves;
    };
    // The 4 moves of stepping aside: the first goes down to row 3, the second left to column 2,
    // the first right to column 4 and up.
    const Case cases[] = {
        {"already home", {"11111", "10001", "11111"}, CellOf(2, 2), CellOf(2, 4), CellOf(2, 2), CellOf(2, 4), false, 0},
        {"each one run alone",
         {"11111", "10001", "10001", "11111"},
         CellOf(2, 2),
         CellOf(3, 2),
         CellOf(2, 4),
         CellOf(3, 4),
         false,
         2},
        {"no passing in a corridor",
         {"11111", "10001", "11111"},
         CellOf(2, 2),
         CellOf(2, 4),
         CellOf(2, 4),
         CellOf(2, 2),
         false,
         kUnreachable},
        {"a kind of two swaps for nothing",
         {"11111", "10001", "11111"},
         CellOf(2, 2),
         CellOf(2, 4),
         CellOf(2, 4),
         CellOf(2, 2),
         true,
         0},
        {"one steps aside to let the other pass",
         {"11111", "10001", "10001", "11111"},
         CellOf(2, 2),
         CellOf(2, 4),
         CellOf(2, 4),
         CellOf(2, 2),
         false,
         4},
        {"the first stops short in front of the second",
         {"111111", "100001", "111111"},
         CellOf(2, 2),
         CellOf(2, 5),
         CellOf(2, 4),
         CellOf(2, 5),
         false,
         1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> board = c.board;
        const Problem pb = PrepareProblem(testing::Layout(board, {"2"}));
        const FloorRuns runs(pb);
        std::vector<std::uint8_t> table;
        PairDistances(pb, runs, pb.FloorIndex[c.firstTarget], pb.FloorIndex[c.secondTarget], c.sameKind, table);
        // The first atom's floor index picks the row and the second's the column: indices 0 and 2
        // on 3 floor cells give entry 0 * 3 + 2 = 2.
        const int at = pb.FloorIndex[c.firstFrom] * pb.FloorCount + pb.FloorIndex[c.secondFrom];
        EXPECT_EQ(MovesOfByte(table[at]), c.moves) << c.name;
    }
}

}  // namespace
}  // namespace velmor::solver
