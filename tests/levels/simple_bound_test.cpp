// The simple bound: the cheapest assignment against every ordering, hand-counted tiny boards, the
// solver's own bound without pair tables, and the true optimum found by breadth-first search.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "solver/problem.h"
#include "solver/simple_bound.h"
#include "solver/solver.h"
#include "tests/levels/tiny_levels.h"

namespace velmor::solver {
namespace {

// The cheapest assignment by trying every way of giving the rows distinct columns.
int CheapestByEveryOrdering(const std::vector<std::vector<int>>& cost) {
    const std::size_t n = cost.size();
    const std::size_t m = cost[0].size();
    std::vector<std::size_t> columns(m);
    std::iota(columns.begin(), columns.end(), 0);
    int best = 1 << 30;
    do {
        int sum = 0;
        for (std::size_t t = 0; t < n; ++t) sum += cost[t][columns[t]];
        best = std::min(best, sum);
    } while (std::next_permutation(columns.begin(), columns.end()));
    return best;
}

// Square and wide matrices, with the ties and the large costs of unreachable cells that levels
// give, up to nine rows: more than the search's own assignment covers exactly.
TEST(CheapestAssignment, IsTheCheapestOfEveryOrdering) {
    std::mt19937 rng(1913);
    struct Shape {
        int rows;
        int cols;
    };
    const Shape shapes[] = {{1, 1}, {1, 4}, {2, 2}, {3, 3}, {3, 5}, {4, 4}, {5, 7}, {6, 6}, {8, 8}, {9, 9}};
    for (const Shape& shape : shapes) {
        const int rounds = shape.rows >= 8 ? 3 : 200;
        for (int round = 0; round < rounds; ++round) {
            std::vector<std::vector<int>> cost(shape.rows, std::vector<int>(shape.cols));
            for (auto& row : cost) {
                for (int& c : row) c = rng() % 9 == 0 ? 1 << 16 : static_cast<int>(rng() % 6);
            }
            EXPECT_EQ(CheapestAssignment(cost), CheapestByEveryOrdering(cost))
                << shape.rows << " x " << shape.cols << ", round " << round;
        }
    }
    EXPECT_EQ(CheapestAssignment({}), 0);
}

// Boards small enough to count by hand. Runs go along rows and columns up to a wall; other
// atoms never block.
TEST(SimpleBound, CountsTheRunsOfTheCheapestPlacementAndAssignment) {
    struct Case {
        const char* name;
        game::LevelLayout level;
        int bound;
    };
    const Case cases[] = {
        // Each atom one run from home: both slide into the bottom row beside each other.
        {"one run each", testing::Layout({"1111111", "1200001", "1000001", "1000031", "1111111"}, {"23"}), 2},
        // The molecule fits in place but for one atom one run away.
        {"one atom away", testing::Layout({"1111111", "1200301", "1000001", "1111111"}, {"23"}), 1},
        // A wall parts the two atoms in their row, and the cell beside the left one is reached
        // only along the row: the cheapest placement is in the bottom row, one run down for one
        // atom and two for the other.
        {"round a wall", testing::Layout({"111111", "120131", "101101", "100001", "111111"}, {"23"}), 3},
        // Two atoms of one kind, each on a cell of some placement but none holding both: in the
        // top right corner each takes the cell in its own row or column (one run each), not the
        // other way round (three).
        {"kind of two", testing::Layout({"1111111", "1500001", "1000001", "1000051", "1111111"}, {"55"}), 2},
        // No placement inside the border fits at all.
        {"no room", testing::Layout({"11111", "12031", "11111"}, {"2", "3"}), -1},
    };
    for (const Case& c : cases) {
        const std::optional<int> bound = SimpleBound(PrepareProblem(c.level));
        if (c.bound < 0) {
            EXPECT_FALSE(bound.has_value()) << c.name;
        } else {
            ASSERT_TRUE(bound.has_value()) << c.name;
            EXPECT_EQ(*bound, c.bound) << c.name;
        }
    }
}

// With kinds of at most eight atoms, the simple bound is the solver's own bound at the start
// with the pair tables left out; and no solution is shorter.
TEST(SimpleBound, IsTheSolversBoundWithoutPairsAndNeverAboveTheOptimum) {
    const std::vector<std::vector<std::string>> molecules = {
        {"2L3"}, {"2A", "04"}, {"55", "AA"}, {"555"}, {"5A5", "0A0"}, {"2B", "0N"}, {"2R3", "040"},
    };
    auto levels = testing::RandomLevels("open", 7301, 20, 5, 5, 3, 7, molecules);
    const auto walled = testing::RandomLevels("walled", 7302, 30, 6, 6, 2, 3, molecules);
    levels.insert(levels.end(), walled.begin(), walled.end());
    int compared = 0;
    int belowOptimum = 0;
    for (const testing::TinyLevel& tiny : levels) {
        const std::optional<int> bound = SimpleBound(PrepareProblem(tiny.level));
        const int probe = BoundProbe(tiny.level, false).Of(StateOfLevel(tiny.level));
        if (probe >= kUnreachable) {
            EXPECT_FALSE(bound.has_value()) << tiny.name;
            continue;
        }
        ASSERT_TRUE(bound.has_value()) << tiny.name;
        EXPECT_EQ(*bound, probe) << tiny.name;
        std::vector<std::string> keys;
        std::vector<int> distance;
        if (testing::DistancesToGoal(tiny.level, 60'000, keys, distance) && distance[0] >= 0) {
            EXPECT_LE(*bound, distance[0]) << tiny.name;
            belowOptimum += *bound < distance[0] ? 1 : 0;
        }
        ++compared;
    }
    EXPECT_GE(compared, 30);
    // Atoms that stand in each other's way must show up as detours somewhere.
    EXPECT_GT(belowOptimum, 0);
}

}  // namespace
}  // namespace velmor::solver
