// The solver's set-up of a level: the rules by which kinds are grouped and paired, where the
// molecule can be built, and the tables of where a slide may stop to get nearer to a target, or
// no farther, against the distances they stand for.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "solver/problem.h"
#include "solver/problem_setup.h"
#include "tests/levels/tiny_levels.h"

namespace velmor::solver {
namespace {

// For every target and start cell of boards with walls in the way, and every threshold: a cell
// of the start's four runs up to the next wall is in StopsWithin exactly when a slide stopping
// there changes the distance to the target by at most the threshold, the start itself never.
TEST(Problem, StopsWithinFollowTheDistances) {
    std::vector<testing::TinyLevel> levels = testing::RandomLevels("walls", 2024, 6, 6, 7, 2, 3, {{"2L3"}, {"5", "A"}});
    levels.push_back(
        {"corridor", testing::Layout({"11111111", "10000001", "10111101", "1L2003A1", "11111111"}, {"2L", "A3"})});
    int checked = 0;
    for (const testing::TinyLevel& tiny : levels) {
        const Problem pb = PrepareProblem(tiny.level);
        for (const int target : pb.FloorCell) {
            for (const int from : pb.FloorCell) {
                for (int threshold = -2; threshold <= 1; ++threshold) {
                    const RaySet stops = pb.StopsWithin(target, from, threshold);
                    EXPECT_EQ(stops & OwnRayBits(from), 0u) << tiny.name << ": the start passes";
                    for (int dir = 0; dir < 4; ++dir) {
                        for (int c = from + kDelta[dir]; !pb.Wall[c]; c += kDelta[dir]) {
                            const bool within = pb.Distance(target, c) - pb.Distance(target, from) <= threshold;
                            const bool set = ((stops >> (16 * dir + RayBit(dir, c))) & 1u) != 0;
                            EXPECT_EQ(set, within) << tiny.name << ": target " << target << ", from " << from
                                                   << ", stop " << c << ", threshold " << threshold;
                            ++checked;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 10'000);
}

// The codes of a map's keys and values as text, "2L 3A" for {2: L, 3: A, A: 3, L: 2}, each pair
// once with the lower code first.
std::string PairsText(const std::map<std::uint8_t, std::uint8_t>& partner) {
    std::string text;
    for (const auto& [a, b] : partner) {
        if (a > b) continue;
        if (!text.empty()) text += ' ';
        text += static_cast<char>(a);
        text += static_cast<char>(b);
    }
    return text;
}

// Kinds of one atom pair with the kind whose molecule cell is nearest, nearest pairs first;
// kinds of more atoms take no partner.
TEST(Problem, SingleKindsPairWithTheirNearestNeighbourInTheMolecule) {
    struct Case {
        const char* name;
        std::vector<std::string> molecule;
        const char* pairs;
    };
    const Case cases[] = {
        {"two side by side", {"23"}, "23"},
        {"the nearer of two", {"2300L"}, "23"},
        {"nearest pairs first", {"2L0", "000", "3A0"}, "2L 3A"},
        {"a kind of two takes no partner", {"223"}, ""},
        {"an odd one out stays alone", {"2L3"}, "2L"},
        {"a tie goes to the lower codes", {"3L2"}, "2L"},
        {"a wall cell is no kind", {"213"}, "23"},
    };
    for (const Case& c : cases) {
        const game::GameState s = StateOfLevel(testing::Layout({"111", "101", "111"}, c.molecule));
        EXPECT_EQ(PairsText(PartnerSingleKinds(ReadMolecule(s))), c.pairs) << c.name;
    }
}

// A group is a pair exactly when it holds two atoms for two targets and every kind on the board
// has exactly the molecule's atoms; a kind's partner shares its group.
TEST(Problem, GroupsArePairsOnlyWhenTheAtomsMatchTheMoleculeExactly) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        std::vector<std::string> molecule;
        const char* groups;  // each group's kinds, "*" after a pair, groups apart by blanks
    };
    const Case cases[] = {
        {"a kind of two", {"11111", "12021", "11111"}, {"22"}, "2*"},
        {"two kinds of one", {"11111", "12031", "11111"}, {"23"}, "23*"},
        {"a kind of three", {"111111", "122021", "111111"}, {"222"}, "2"},
        {"a spare atom spoils the pairs", {"111111", "122041", "111111"}, {"22"}, "2 4"},
        {"an atom missing spoils the pairs", {"11111", "12001", "11111"}, {"23"}, "2"},
        {"single kinds and a kind of two", {"1111111", "1L22031", "1111111"}, {"L22", "003"}, "2* 3L*"},
    };
    for (const Case& c : cases) {
        const Problem pb = PrepareProblem(testing::Layout(c.board, c.molecule));
        std::string text;
        for (const AtomGroup& group : pb.Groups) {
            if (!text.empty()) text += ' ';
            for (int k = 0; k < group.KindCount; ++k) text += static_cast<char>(pb.KindCode[group.FirstKind + k]);
            if (group.Pair) text += '*';
        }
        EXPECT_EQ(text, c.groups) << c.name;
    }
}

// Whether a board can ever show its molecule by its atoms alone: every kind the molecule asks
// for has at least as many atoms.
TEST(Problem, FeasibleOnlyWithTheAtomsTheMoleculeNeeds) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        std::vector<std::string> molecule;
        bool feasible;
        bool exact;
    };
    const Case cases[] = {
        {"exactly the atoms", {"11111", "12031", "11111"}, {"23"}, true, true},
        {"a spare kind", {"111111", "120341", "111111"}, {"23"}, true, false},
        {"a spare atom of a kind", {"111111", "120231", "111111"}, {"23"}, true, false},
        {"a kind missing (no kind of the board lacks atoms)", {"11111", "12001", "11111"}, {"23"}, false, true},
        {"too few of a kind", {"11111", "12031", "11111"}, {"223"}, false, false},
    };
    for (const Case& c : cases) {
        const Problem pb = PrepareProblem(testing::Layout(c.board, c.molecule));
        EXPECT_EQ(pb.Feasible, c.feasible) << c.name;
        EXPECT_EQ(pb.ExactAtoms, c.exact) << c.name;
    }
}

// The placements are the shifts that keep the molecule inside the border, on cells the right
// kind can reach, with its wall cells on walls; each is listed by the cell of its first target.
TEST(Problem, PlacementsKeepInsideTheBorderOnReachableCellsWithWallsOnWalls) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        std::vector<std::string> molecule;
        std::vector<int> firstTargets;
    };
    const Case cases[] = {
        {"every shift inside the border", {"11111", "12031", "11111"}, {"23"}, {CellOf(2, 2), CellOf(2, 3)}},
        {"not over a wall",
         {"111111", "120001", "100131", "111111"},
         {"23"},
         {CellOf(2, 2), CellOf(2, 3), CellOf(2, 4), CellOf(3, 2)}},
        {"a wall cell on a wall", {"111111", "120131", "111111"}, {"213"}, {CellOf(2, 3)}},
        {"a wall cell not on floor", {"111111", "120031", "111111"}, {"213"}, {}},
        {"not on a cell its kind cannot reach",
         {"1111111", "1201031", "1111111"},
         {"2", "0"},
         {CellOf(2, 2), CellOf(2, 3)}},
        {"a molecule taller than the inside", {"11111", "12031", "11111"}, {"2", "3"}, {}},
    };
    for (const Case& c : cases) {
        const Problem pb = PrepareProblem(testing::Layout(c.board, c.molecule));
        std::vector<int> first;
        for (int p = 0; p < pb.PlacementCount; ++p) first.push_back(pb.Targets[p * pb.TargetsPerPlacement]);
        EXPECT_EQ(first, c.firstTargets) << c.name;
    }
}

// The distance counts straight runs over floor, atoms standing in the way or not, and none
// across a wall.
TEST(Problem, DistancesCountStraightRunsAroundWalls) {
    const Problem pb = PrepareProblem(testing::Layout({"111111", "120001", "101101", "100031", "111111"}, {"23"}));
    struct Case {
        int from;
        int to;
        int runs;
    };
    const Case cases[] = {
        {CellOf(2, 2), CellOf(2, 2), 0},
        {CellOf(2, 2), CellOf(2, 5), 1},
        {CellOf(2, 2), CellOf(4, 5), 2},
        {CellOf(2, 3), CellOf(4, 3), 3},
        {CellOf(2, 2), CellOf(3, 3), kUnreachable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pb.Distance(c.to, c.from), c.runs) << c.from << " to " << c.to;
        EXPECT_EQ(pb.Distance(c.from, c.to), c.runs) << c.to << " to " << c.from;
    }
}

}  // namespace
}  // namespace velmor::solver
