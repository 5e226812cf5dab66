// The solver's tables of where a slide may stop to get nearer to a target, or no farther,
// against the distances they stand for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/problem.h"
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
                        for (int c = from + kDelta[static_cast<std::size_t>(dir)];
                             !pb.Wall[static_cast<std::size_t>(c)]; c += kDelta[static_cast<std::size_t>(dir)]) {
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

}  // namespace
}  // namespace velmor::solver
