// The solver against plain breadth-first search on tiny levels, for both search modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/match.h"
#include "game/slide.h"
#include "solver/solver.h"
#include "tests/levels/tiny_levels.h"

namespace velmor::solver {
namespace {

using testing::Layout;
using testing::TinyLevel;

// The least number of moves by breadth-first search over whole boards, using only the game's
// slide and match; -1 when no arrangement reachable from the start completes the molecule.
int BreadthFirstOptimum(const game::LevelLayout& level) {
    std::vector<std::string> keys;
    std::vector<int> distance;
    EXPECT_TRUE(testing::DistancesToGoal(level, 2'000'000, keys, distance));
    return distance.empty() ? -1 : distance[0];
}

// Replays moves with the game's rules: every move must shift an atom, and the molecule must be
// complete after the last move and not before.
void ExpectReplaySolves(const game::LevelLayout& level, const std::vector<game::Move>& moves, const std::string& name) {
    game::GameState s = StateOfLevel(level);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_FALSE(game::MatchMolecule(s).Complete()) << name << ": complete before move " << i + 1;
        ASSERT_TRUE(game::PlayMove(s, moves[i]))
            << name << ": move " << game::FormatMove(moves[i]) << " shifts nothing";
    }
    EXPECT_TRUE(game::MatchMolecule(s).Complete()) << name << ": not complete after the last move";
}

std::vector<TinyLevel> TinyLevels() {
    std::vector<TinyLevel> levels = {
        {"one move", Layout({"111111", "120L31", "111111"}, {"2L3"})},
        {"needs a stopper", Layout({"1111111", "1000001", "1L00001", "1000001", "1200031", "1111111"}, {"2L3"})},
        {"vertical pair", Layout({"111111", "1A0001", "100001", "100051", "111111"}, {"5", "A"})},
        {"spare atom of the anchor kind", Layout({"1111111", "1200001", "1000001", "10L0231", "1111111"}, {"2L3"})},
        {"molecule with a hole",
         Layout({"1111111", "1200001", "1000001", "1000L01", "1300001", "1111111"}, {"2L", "03"})},
        {"already complete", Layout({"111111", "12L301", "111111"}, {"2L3"})},
        {"no room for the molecule", Layout({"11111", "12L31", "11111"}, {"2", "L"})},
        {"kind missing from the board", Layout({"111111", "12L001", "111111"}, {"2L3"})},
    };
    // Small random boards: walls at random, three or four atoms scattered, among them kinds
    // of one, two and three atoms, so that pairs of kinds, pairs of one kind and assignments
    // of three are all met.
    const auto random = testing::RandomLevels("random", 20261216, 24, 5, 5, 3, 6,
                                              {{"2L3"}, {"5", "A", "4"}, {"2A", "04"}, {"2B", "0N"}});
    levels.insert(levels.end(), random.begin(), random.end());
    const auto more =
        testing::RandomLevels("random kinds", 7081, 18, 5, 5, 2, 7, {{"55", "AA"}, {"555"}, {"5A5", "0A0"}});
    levels.insert(levels.end(), more.begin(), more.end());
    return levels;
}

TEST(Solver, AgreesWithBreadthFirstSearch) {
    int solvedCount = 0;
    for (const TinyLevel& tiny : TinyLevels()) {
        const int optimum = BreadthFirstOptimum(tiny.level);
        for (int mode = 0; mode < 3; ++mode) {
            SolveOptions options;
            options.AStar = mode == 2;
            options.PairTables = mode == 0;
            options.TableBits = 14;
            const SolveResult result = SolveLevel(tiny.level, options);
            const std::string name = tiny.name + (mode == 0   ? " (IDA* with pair tables)"
                                                  : mode == 1 ? " (IDA*)"
                                                              : " (A*)");
            if (optimum < 0) {
                EXPECT_EQ(result.Status, SolveStatus::Unsolvable) << name;
                continue;
            }
            ASSERT_EQ(result.Status, SolveStatus::Solved) << name;
            EXPECT_EQ(static_cast<int>(result.Moves.size()), optimum) << name;
            ExpectReplaySolves(tiny.level, result.Moves, name);
            if (optimum > 0) ++solvedCount;
        }
    }
    EXPECT_GT(solvedCount, 60) << "too few of the random levels are solvable to test anything";
}

// Larger kinds and more atoms than breadth-first search can cover: the IDA* search, which judges
// children by their atoms' targets and pair tables before playing them, must find solutions as
// short as A*, which rates every child by its whole bound. Kinds of four to seven atoms take the
// assignment's every path, the largest one the path that judges every child by its whole bound.
TEST(Solver, IdaStarAgreesWithAStarOnLargerKinds) {
    const auto levels = testing::RandomLevels(
        "larger", 4242, 28, 7, 7, 2, 5,
        {{"050", "2A3", "040"}, {"55", "AA", "44"}, {"2AA3"}, {"5555"}, {"55555"}, {"555", "555"}, {"5555555"}});
    int compared = 0;
    for (const TinyLevel& tiny : levels) {
        SolveOptions options;
        options.TableBits = 16;
        options.NodeLimit = 2'000'000;
        const SolveResult ida = SolveLevel(tiny.level, options);
        options.AStar = true;
        const SolveResult astar = SolveLevel(tiny.level, options);
        if (astar.Status == SolveStatus::GaveUp || ida.Status == SolveStatus::GaveUp) continue;
        ASSERT_EQ(ida.Status, astar.Status) << tiny.name;
        if (ida.Status != SolveStatus::Solved) continue;
        EXPECT_EQ(ida.Moves.size(), astar.Moves.size()) << tiny.name;
        ExpectReplaySolves(tiny.level, ida.Moves, tiny.name);
        ++compared;
    }
    EXPECT_GE(compared, 15);
}

// Weighted A* finds solutions without proving them shortest: each it finds must win with its
// last move and be no shorter than the optimum.
TEST(Solver, WeightedAStarFindsSolutionsNoShorterThanTheOptimum) {
    const auto levels =
        testing::RandomLevels("weighted", 777, 28, 7, 7, 2, 5, {{"050", "2A3", "040"}, {"2AA3"}, {"555", "555"}});
    int found = 0;
    for (const TinyLevel& tiny : levels) {
        SolveOptions options;
        options.TableBits = 16;
        options.NodeLimit = 200'000;
        const SolveResult optimal = SolveLevel(tiny.level, options);
        if (optimal.Status != SolveStatus::Solved) continue;
        options.Weight = 3.0;
        const SolveResult weighted = SolveLevel(tiny.level, options);
        ASSERT_EQ(weighted.Status, SolveStatus::Found) << tiny.name;
        EXPECT_GE(weighted.Moves.size(), optimal.Moves.size()) << tiny.name;
        EXPECT_LE(weighted.LowerBound, static_cast<int>(optimal.Moves.size())) << tiny.name;
        ExpectReplaySolves(tiny.level, weighted.Moves, tiny.name);
        ++found;
    }
    EXPECT_GE(found, 15);
}

// The search may find stops by the game's own slide or by the packed board's masks; both must
// search the same positions in the same order, with and without the pair tables.
TEST(Solver, SearchesTheSameWithTheGamesSlide) {
    const auto levels = testing::RandomLevels("either slide", 9090, 12, 7, 7, 2, 5,
                                              {{"050", "2A3", "040"}, {"55", "AA", "44"}, {"2AA3"}});
    int compared = 0;
    for (const TinyLevel& tiny : levels) {
        for (const bool pairTables : {true, false}) {
            SolveOptions options;
            options.TableBits = 16;
            options.NodeLimit = 300'000;
            options.PairTables = pairTables;
            const SolveResult packed = SolveLevel(tiny.level, options);
            options.GameSlide = true;
            const SolveResult game = SolveLevel(tiny.level, options);
            EXPECT_EQ(game.Status, packed.Status) << tiny.name;
            EXPECT_EQ(game.Nodes, packed.Nodes) << tiny.name;
            EXPECT_EQ(game.LowerBound, packed.LowerBound) << tiny.name;
            ASSERT_EQ(game.Moves.size(), packed.Moves.size()) << tiny.name;
            for (std::size_t i = 0; i < game.Moves.size(); ++i) {
                EXPECT_EQ(game::FormatMove(game.Moves[i]), game::FormatMove(packed.Moves[i]))
                    << tiny.name << ", move " << i + 1;
            }
            if (packed.Nodes > 100) ++compared;
        }
    }
    EXPECT_GE(compared, 8);
}

TEST(Solver, GivesUpAtTheNodeLimit) {
    const auto levels = TinyLevels();
    SolveOptions options;
    options.NodeLimit = 1;
    options.TableBits = 14;
    const SolveResult result = SolveLevel(levels[1].level, options);
    EXPECT_EQ(result.Status, SolveStatus::GaveUp);
    EXPECT_TRUE(result.Moves.empty());
}

}  // namespace
}  // namespace velmor::solver
