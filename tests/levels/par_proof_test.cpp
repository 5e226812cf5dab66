// Par against the proof: every shipped level searched again, as velmor-solve --check does, and
// its proven optimum compared with the par the game reads from the stored solutions.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "game/level_file.h"
#include "solver/par.h"
#include "solver/solver.h"

namespace velmor::solver {
namespace {

TEST(ParProof, EveryParIsTheProvenOptimum) {
    const std::vector<game::LevelLayout> levels = game::ParseLevelLines(game::ReadTextLines(VELMOR_LEVEL_FILE));
    const ParTable par = ReadPar(VELMOR_SOLUTIONS_FILE, levels, VELMOR_LEVEL_FILE);
    ASSERT_EQ(par.Error, "");
    std::vector<SolveResult> results(levels.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < std::max(2u, std::thread::hardware_concurrency() / 4); ++t) {
        workers.emplace_back([&] {
            SolveOptions options;
            options.NodeLimit = 50'000'000;
            for (std::size_t i = next++; i < levels.size(); i = next++) results[i] = SolveLevel(levels[i], options);
        });
    }
    for (std::thread& worker : workers) worker.join();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int level = static_cast<int>(i) + 1;
        if (results[i].Status != SolveStatus::Solved) {
            EXPECT_FALSE(par.Par.count(level)) << "level " << level << " has a par but no proof";
            continue;
        }
        ASSERT_TRUE(par.Par.count(level)) << "level " << level << " is proven but has no par";
        EXPECT_EQ(par.Par.at(level), static_cast<int>(results[i].Moves.size())) << "level " << level;
    }
}

}  // namespace
}  // namespace velmor::solver
