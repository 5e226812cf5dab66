// The solver against plain breadth-first search on tiny levels, for both search modes.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/match.h"
#include "game/slide.h"
#include "tools/solver/solver.h"

namespace velmor::tools {
namespace {

std::string BoardKey(const game::GameState& s) {
    std::string key;
    for (int r = 1; r <= s.BoardRows; ++r) {
        for (int c = 1; c <= s.BoardWidth; ++c) key.push_back(static_cast<char>(game::BoardCell(s, r, c)));
    }
    return key;
}

// The least number of moves by breadth-first search over whole boards, using only the game's
// slide and match; -1 when no arrangement reachable from the start completes the molecule.
int BreadthFirstOptimum(const game::LevelLayout& level) {
    game::GameState start = StateOfLevel(level);
    if (game::MatchMolecule(start).Complete()) return 0;
    std::unordered_map<std::string, int> depth{{BoardKey(start), 0}};
    std::deque<game::GameState> queue{start};
    while (!queue.empty()) {
        const game::GameState s = queue.front();
        queue.pop_front();
        const int d = depth[BoardKey(s)];
        for (int r = 1; r <= s.BoardRows; ++r) {
            for (int c = 1; c <= s.BoardWidth; ++c) {
                for (game::Direction dir : game::kDirections) {
                    game::GameState next = s;
                    if (!game::PlayMove(next, game::Move{{r, c}, dir})) continue;
                    if (!depth.emplace(BoardKey(next), d + 1).second) continue;
                    if (game::MatchMolecule(next).Complete()) return d + 1;
                    queue.push_back(next);
                }
            }
        }
    }
    return -1;
}

// Replays moves with the game's rules: every move must shift an atom, and the molecule must be
// complete after the last move and not before.
void ExpectReplaySolves(const game::LevelLayout& level, const std::vector<game::Move>& moves, const std::string& name) {
    game::GameState s = StateOfLevel(level);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        EXPECT_FALSE(game::MatchMolecule(s).Complete()) << name << ": complete before move " << i + 1;
        ASSERT_TRUE(game::PlayMove(s, moves[i])) << name << ": move " << game::FormatMove(moves[i]) << " shifts nothing";
    }
    EXPECT_TRUE(game::MatchMolecule(s).Complete()) << name << ": not complete after the last move";
}

struct TinyLevel {
    std::string name;
    game::LevelLayout level;
};

game::LevelLayout Layout(std::vector<std::string> board, std::vector<std::string> molecule) {
    game::LevelLayout l;
    l.BoardLines = std::move(board);
    l.MoleculeLines = std::move(molecule);
    l.BoardClosed = true;
    return l;
}

std::vector<TinyLevel> TinyLevels() {
    std::vector<TinyLevel> levels = {
        {"one move", Layout({"111111", "120L31", "111111"}, {"2L3"})},
        {"needs a stopper", Layout({"1111111", "1000001", "1L00001", "1000001", "1200031", "1111111"}, {"2L3"})},
        {"vertical pair", Layout({"111111", "1A0001", "100001", "100051", "111111"}, {"5", "A"})},
        {"spare atom of the anchor kind", Layout({"1111111", "1200001", "1000001", "10L0231", "1111111"}, {"2L3"})},
        {"molecule with a hole", Layout({"1111111", "1200001", "1000001", "1000L01", "1300001", "1111111"}, {"2L", "03"})},
        {"already complete", Layout({"111111", "12L301", "111111"}, {"2L3"})},
        {"no room for the molecule", Layout({"11111", "12L31", "11111"}, {"2", "L"})},
        {"kind missing from the board", Layout({"111111", "12L001", "111111"}, {"2L3"})},
    };
    // Small random boards: walls at random, three atoms scattered.
    std::mt19937 rng(20261216);
    const std::vector<std::vector<std::string>> molecules = {{"2L3"}, {"5", "A", "4"}, {"2A", "04"}, {"2B", "0N"}};
    for (int n = 0; n < 24; ++n) {
        const int rows = 5 + static_cast<int>(rng() % 3);
        const int cols = 5 + static_cast<int>(rng() % 3);
        std::vector<std::string> board(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(cols), '0'));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1 || rng() % 6 == 0) board[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '1';
            }
        }
        const auto& molecule = molecules[static_cast<std::size_t>(n) % molecules.size()];
        for (const std::string& row : molecule) {
            for (char code : row) {
                if (code == '0') continue;
                for (int guard = 0; guard < 1000; ++guard) {
                    const std::size_t r = 1 + rng() % static_cast<unsigned>(rows - 2);
                    const std::size_t c = 1 + rng() % static_cast<unsigned>(cols - 2);
                    if (board[r][c] == '0') {
                        board[r][c] = code;
                        break;
                    }
                }
            }
        }
        levels.push_back({"random " + std::to_string(n), Layout(board, molecule)});
    }
    return levels;
}

TEST(Solver, AgreesWithBreadthFirstSearch) {
    int solvedCount = 0;
    for (const TinyLevel& tiny : TinyLevels()) {
        const int optimum = BreadthFirstOptimum(tiny.level);
        for (bool astar : {false, true}) {
            SolveOptions options;
            options.AStar = astar;
            options.TableBits = 14;
            const SolveResult result = SolveLevel(tiny.level, options);
            const std::string name = tiny.name + (astar ? " (A*)" : " (IDA*)");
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
    EXPECT_GT(solvedCount, 20) << "too few of the random levels are solvable to test anything";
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
}  // namespace velmor::tools
