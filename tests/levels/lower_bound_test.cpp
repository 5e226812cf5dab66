// The solver's lower bound against the true number of moves left, on every position of small
// levels found by breadth-first search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/levels/tiny_levels.h"
#include "tools/solver/solver.h"

namespace velmor::tools {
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
    levels.push_back({"corridor", testing::Layout({"11111111", "10000001", "10111101", "1L2003A1", "11111111"}, {"2L", "A3"})});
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

}  // namespace
}  // namespace velmor::tools
