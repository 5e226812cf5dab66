// The shipped levels: each keeps the limits, and its stored solution (optimal, or the best found
// for a level rated by its lower bound) played on the board with the game's own slide and match
// solves it after exactly that many moves, leaving no more than a quarter of the atoms in place.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/slide.h"
#include "solver/solutions_file.h"
#include "solver/solver.h"
#include "tests/levels/tiny_levels.h"
#include "tools/solver/level_check.h"

namespace velmor::tools {
namespace {

TEST(ShippedLevels, KeepTheLimits) {
    const LevelFileContents file = ReadLevelFile(VELMOR_LEVEL_FILE);
    ASSERT_EQ(file.Error, "");
    EXPECT_TRUE(CheckLevelFile(file).empty());
    for (std::size_t i = 0; i < file.Levels.size(); ++i) {
        for (const std::string& p : CheckLevel(file.Levels[i])) ADD_FAILURE() << "level " << i + 1 << ": " << p;
    }
}

// The molecules of the level file are the drawings that the atom documentation shows.
TEST(ShippedLevels, MoleculesAreTheDocumentedDrawings) {
    const LevelFileContents file = ReadLevelFile(VELMOR_LEVEL_FILE);
    ASSERT_EQ(file.Error, "");
    std::ifstream in(VELMOR_MOLECULES_FILE);
    ASSERT_TRUE(in) << VELMOR_MOLECULES_FILE;
    std::map<int, std::vector<std::string>> drawings;
    std::vector<int> current;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '*') {
            current.clear();
            std::istringstream words(line.substr(1));
            std::string word;
            while (words >> word) {
                if (word.find_first_not_of("0123456789") == std::string::npos) current.push_back(std::stoi(word));
            }
        } else if (!line.empty()) {
            for (int level : current) drawings[level].push_back(line);
        }
    }
    EXPECT_EQ(drawings.size(), file.Levels.size());
    for (const auto& [level, rows] : drawings) {
        ASSERT_LE(static_cast<std::size_t>(level), file.Levels.size());
        EXPECT_EQ(file.Levels[level - 1].MoleculeLines, rows) << "level " << level;
    }
}

// The replay that every stored solution goes through tells each way a list of moves can fail.
TEST(ReplayProblem, NamesAWinTooEarlyAMoveThatShiftsNothingAndNoWin) {
    // "3" slides left against "L", then "2" right against "L": the molecule 2L3 is complete.
    const game::LevelLayout level = solver::testing::Layout({"1111111", "120L031", "1111111"}, {"2L3"});
    auto moves = [](const std::vector<std::string>& texts) {
        std::vector<game::Move> list;
        for (const std::string& text : texts) list.push_back(game::ParseMove(text).value());
        return list;
    };
    struct Case {
        const char* what;
        std::vector<std::string> moves;
        std::string problem;
    };
    const Case cases[] = {
        {"wins with its last move", {"r2c6L", "r2c2R"}, ""},
        {"the last move comes after the win", {"r2c6L", "r2c2R", "r2c3L"}, "won after 2 of its moves"},
        {"a move against a neighbour", {"r2c6L", "r2c5L", "r2c2R"}, "move 2 (r2c5L) shifts no atom"},
        {"a move from an empty cell", {"r2c3R", "r2c6L", "r2c2R"}, "move 1 (r2c3R) shifts no atom"},
        {"stops short of the win", {"r2c6L"}, "not won by its 1 moves"},
        {"no moves at all", {}, "not won by its 0 moves"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(solver::ReplayProblem(level, moves(c.moves)), c.problem) << c.what;
    }
}

TEST(ShippedLevels, StoredSolutionsSolveInExactlyTheirMoves) {
    const LevelFileContents file = ReadLevelFile(VELMOR_LEVEL_FILE);
    ASSERT_EQ(file.Error, "");
    const solver::StoredSolutions stored = solver::ReadSolutions(VELMOR_SOLUTIONS_FILE);
    for (const std::string& p : stored.Problems) ADD_FAILURE() << p;
    const auto& solutions = stored.Moves;
    ASSERT_EQ(solutions.size(), file.Levels.size());
    for (std::size_t i = 0; i < file.Levels.size(); ++i) {
        const int level = static_cast<int>(i + 1);
        const auto found = solutions.find(level);
        ASSERT_NE(found, solutions.end()) << "no solution stored for level " << level;
        const std::vector<game::Move>& moves = found->second;
        // Every move shifts an atom, as a move the game counts does, and the last one wins.
        EXPECT_EQ(solver::ReplayProblem(file.Levels[i], moves), "") << "level " << level;
        EXPECT_EQ(QuarterRuleProblem(file.Levels[i], moves), "") << "level " << level;
        // A level too long to prove is rated by its lower bound, which no solution can beat.
        if (const auto bound = stored.Bounds.find(level); bound != stored.Bounds.end()) {
            EXPECT_GE(static_cast<int>(moves.size()), bound->second) << "level " << level;
        }
    }
    for (const auto& [level, bound] : stored.Bounds) {
        EXPECT_LE(static_cast<std::size_t>(level), file.Levels.size())
            << "a bound for level " << level << ", which is not there";
    }
}

}  // namespace
}  // namespace velmor::tools
