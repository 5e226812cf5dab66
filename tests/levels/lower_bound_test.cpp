// The solver's lower bound against the true number of moves left, on every position of small
// levels found by breadth-first search.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "solver/lower_bound.h"
#include "solver/problem.h"
#include "solver/solver.h"
#include "tests/levels/tiny_levels.h"

namespace velmor::solver {
namespace {

// Levels of three and four atoms: kinds of one atom (paired by their tables), kinds of two
// (paired with themselves), a kind of three (assigned), on open boards and on boards with many
// walls, where atoms stand in each other's way in corridors.
std::vector<testing::TinyLevel> BoundLevels() {
    const std::vector<std::vector<std::string>> molecules = {
        {"2L3"}, {"2A", "04"}, {"55", "AA"}, {"555"}, {"5A5", "0A0"}, {"2B", "0N"}, {"2R3", "040"},
    };
    auto levels = testing::RandomLevels("open", 1301, 14, 5, 5, 3, 7, molecules);
    const auto walled = testing::RandomLevels("walled", 1302, 21, 6, 6, 2, 3, molecules);
    levels.insert(levels.end(), walled.begin(), walled.end());
    levels.push_back(
        {"corridor", testing::Layout({"11111111", "10000001", "10111101", "1L2003A1", "11111111"}, {"2L", "A3"})});
    return levels;
}

TEST(LowerBound, NeverAboveTheMovesLeftOnAnyPosition) {
    std::size_t positions = 0;
    std::size_t strongerWithPairs = 0;
    int levelsChecked = 0;
    for (const testing::TinyLevel& tiny : BoundLevels()) {
        std::vector<std::string> keys;
        std::vector<int> distance;
        if (!testing::DistancesToGoal(tiny.level, 60'000, keys, distance)) continue;
        ++levelsChecked;
        const game::GameState start = StateOfLevel(tiny.level);
        const BoundProbe withPairs(tiny.level, true);
        const BoundProbe withoutPairs(tiny.level, false);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (distance[i] < 0) continue;
            const game::GameState position = testing::StateOfKey(start, keys[i]);
            const int bound = withPairs.Of(position);
            const int single = withoutPairs.Of(position);
            ASSERT_LE(bound, distance[i]) << tiny.name << ": position " << keys[i];
            EXPECT_LE(single, bound) << tiny.name << ": the pair tables lowered the bound at " << keys[i];
            ++positions;
            if (bound > single) ++strongerWithPairs;
        }
    }
    EXPECT_GE(levelsChecked, 25);
    EXPECT_GT(positions, 100'000u);
    // The tables must see something the atoms' separate distances miss.
    EXPECT_GT(strongerWithPairs, positions / 100) << "of " << positions << " positions";
}

// A kind's cost in every placement is the cheapest way to give its targets to distinct atoms:
// against trying every ordering of the atoms, for kinds of two to eight atoms (and one with
// more atoms than targets), on a board with walls so that some targets cannot be reached.
TEST(LowerBound, KindCostIsTheCheapestAssignmentInEveryPlacement) {
    struct Case {
        int atoms;
        std::string molecule;
    };
    const std::vector<Case> cases = {{2, "55"},     {3, "555"},     {4, "5555"},     {5, "55555"},
                                     {6, "555555"}, {7, "5555555"}, {8, "55555555"}, {6, "5555"}};
    std::mt19937 rng(4711);
    for (const Case& c : cases) {
        // An open room of 8 x 10 with a few wall cells, the atoms in its first row.
        std::vector<std::string> board = {"111111111111", "100000000001", "100010000101", "100000100001",
                                          "101000000001", "100000001001", "100100000001", "100000010001",
                                          "100000000001", "111111111111"};
        for (int a = 0; a < c.atoms; ++a) board[1][1 + a] = '5';
        const Problem pb = PrepareProblem(testing::Layout(board, {c.molecule}));
        ASSERT_EQ(pb.Groups.size(), 1u) << c.molecule;
        ASSERT_GT(pb.PlacementCount, 0) << c.molecule;
        const PlacementTable table(pb);
        const int n = pb.TargetCount[0];
        std::vector<CostVec> costs(table.Vectors());
        for (int round = 0; round < 6; ++round) {
            std::vector<std::uint8_t> floor = pb.FloorCell;
            std::shuffle(floor.begin(), floor.end(), rng);
            std::array<std::uint8_t, kMaxAtoms> cells{};
            std::copy(floor.begin(), floor.begin() + c.atoms, cells.begin());
            table.GroupCost(0, cells.data(), costs.data());
            for (int p = 0; p < pb.PlacementCount; p += 3) {
                const std::uint8_t* targets = pb.TargetsOf(p, 0);
                std::vector<int> order(c.atoms);
                std::iota(order.begin(), order.end(), 0);
                int cheapest = 1 << 20;
                do {
                    int sum = 0;
                    for (int t = 0; t < n; ++t) {
                        const int d = pb.Distance(targets[t], cells[order[t]]);
                        sum += d;
                    }
                    cheapest = std::min(cheapest, sum);
                } while (std::next_permutation(order.begin(), order.end()));
                EXPECT_EQ(costs[p / kLanes][p % kLanes], cheapest)
                    << c.molecule << " with " << c.atoms << " atoms, placement " << p << ", round " << round;
            }
        }
    }
}

}  // namespace
}  // namespace velmor::solver
