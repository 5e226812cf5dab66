// The proof of a level's par in the background: the fewest moves that breadth-first search finds
// on small levels, nothing at all when the budget runs out, the levels asked answered in order,
// and a prover that stops its proof when it is dropped.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "solver/par_prover.h"
#include "solver/solutions_file.h"
#include "tests/levels/tiny_levels.h"

namespace velmor::solver {
namespace {

std::vector<testing::TinyLevel> SmallLevels() {
    const std::vector<std::vector<std::string>> molecules = {{"2L3"}, {"2A", "04"}, {"55", "AA"}};
    auto levels = testing::RandomLevels("open", 3101, 6, 5, 5, 2, 7, molecules);
    const auto walled = testing::RandomLevels("walled", 3102, 6, 6, 6, 2, 3, molecules);
    levels.insert(levels.end(), walled.begin(), walled.end());
    return levels;
}

TEST(ProvePar, ProvesTheFewestMovesOrNothing) {
    int proven = 0;
    int ranOut = 0;
    for (const testing::TinyLevel& tiny : SmallLevels()) {
        SCOPED_TRACE(tiny.name);
        std::vector<std::string> keys;
        std::vector<int> distance;
        if (!testing::DistancesToGoal(tiny.level, 20'000, keys, distance)) continue;
        const ParProof proof = ProvePar(tiny.level, ParBudget{});
        EXPECT_EQ(proof.Proven, distance[0] >= 0);
        if (distance[0] < 0) {
            EXPECT_TRUE(proof.Moves.empty());
            continue;
        }
        ++proven;
        EXPECT_EQ(static_cast<int>(proof.Moves.size()), distance[0]);
        EXPECT_EQ(ReplayProblem(tiny.level, proof.Moves), "");
        // A budget of one position cannot prove a level that needs moves: nothing is said of it.
        if (distance[0] >= 2) {
            ++ranOut;
            const ParProof short_ = ProvePar(tiny.level, ParBudget{.Positions = 1});
            EXPECT_FALSE(short_.Proven);
            EXPECT_TRUE(short_.Moves.empty());
        }
    }
    // The sample holds both kinds, or it shows nothing.
    EXPECT_GT(proven, 0);
    EXPECT_GT(ranOut, 0);
}

TEST(ParProver, AnswersTheLevelsAskedInOrderAndStopsWhenDropped) {
    const std::vector<testing::TinyLevel> levels = SmallLevels();
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<int> order;
    std::vector<ParProof> proofs;
    {
        ParProver prover([&](int level, const game::LevelLayout& layout, const ParProof& proof) {
            std::lock_guard<std::mutex> lock(mutex);
            EXPECT_EQ(layout.BoardLines, levels[level].level.BoardLines);
            order.push_back(level);
            proofs.push_back(proof);
            answered.notify_one();
        });
        for (int i = 0; i < 4; ++i) prover.Ask(i, levels[i].level, ParBudget{});
        std::unique_lock<std::mutex> lock(mutex);
        answered.wait(lock, [&] { return order.size() == 4; });
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(proofs[i].Moves, ProvePar(levels[i].level, ParBudget{}).Moves) << levels[i].name;
    }

    // A proof without a limit on a level of the shipped file that takes millions of positions:
    // dropping the prover stops it, and no answer comes after.
    const std::vector<game::LevelLayout> shipped = game::ParseLevelLines(game::ReadTextLines(VELMOR_LEVEL_FILE));
    ASSERT_FALSE(shipped.empty());
    const game::LevelLayout& large = shipped.back();
    const ParProof started = ProvePar(large, ParBudget{.Positions = 10'000});
    ASSERT_FALSE(started.Proven);
    ASSERT_GE(started.Positions, 10'000u);  // it searches, and is far from done
    bool late = false;
    {
        ParProver prover([&](int, const game::LevelLayout&, const ParProof&) { late = true; });
        prover.Ask(0, large, ParBudget{});
        // Time for the proof to be well under way; its end is not waited for.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_FALSE(late);
}

}  // namespace
}  // namespace velmor::solver
