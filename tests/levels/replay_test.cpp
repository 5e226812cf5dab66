// The shipped levels: each keeps the limits, and its stored optimal solution replayed through
// the game's own slide and match solves it after exactly that many moves.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/match.h"
#include "tools/solver/level_check.h"
#include "tools/solver/solver.h"

namespace velmor::tools {
namespace {

// The stored solutions: level number to its moves.
std::map<int, std::vector<SolveMove>> ReadSolutions(const std::string& path) {
    std::map<int, std::vector<SolveMove>> solutions;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int level = 0;
        std::size_t count = 0;
        words >> level >> count;
        std::vector<SolveMove> moves;
        std::string text;
        while (words >> text) {
            SolveMove m;
            EXPECT_TRUE(ParseMove(text, m)) << "level " << level << ": " << text;
            moves.push_back(m);
        }
        EXPECT_EQ(moves.size(), count) << "level " << level;
        solutions[level] = moves;
    }
    return solutions;
}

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
        EXPECT_EQ(file.Levels[static_cast<std::size_t>(level - 1)].MoleculeLines, rows) << "level " << level;
    }
}

TEST(ShippedLevels, StoredSolutionsSolveInExactlyTheirMoves) {
    const LevelFileContents file = ReadLevelFile(VELMOR_LEVEL_FILE);
    ASSERT_EQ(file.Error, "");
    const auto solutions = ReadSolutions(VELMOR_SOLUTIONS_FILE);
    ASSERT_EQ(solutions.size(), file.Levels.size());
    for (std::size_t i = 0; i < file.Levels.size(); ++i) {
        const int level = static_cast<int>(i + 1);
        const auto found = solutions.find(level);
        ASSERT_NE(found, solutions.end()) << "no solution stored for level " << level;
        const std::vector<SolveMove>& moves = found->second;
        game::GameState state = StateOfLevel(file.Levels[i]);
        // Counted as the game counts: a move that shifts an atom adds one step.
        for (std::size_t m = 0; m < moves.size(); ++m) {
            ASSERT_FALSE(game::MatchMolecule(state).Complete()) << "level " << level << " is solved after " << m << " moves";
            ASSERT_TRUE(PlayMove(state, moves[m])) << "level " << level << ": move " << m + 1 << " " << FormatMove(moves[m])
                                                   << " shifts no atom";
        }
        EXPECT_TRUE(game::MatchMolecule(state).Complete()) << "level " << level << " is not solved by its " << moves.size()
                                                           << " moves";
    }
}

}  // namespace
}  // namespace velmor::tools
