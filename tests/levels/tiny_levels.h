// Small levels for the solver's tests: hand-made edge cases and random boards, and plain
// breadth-first search over whole boards with the game's own slide and match.
#pragma once

#include <deque>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/game_state.h"
#include "game/level_file.h"
#include "game/match.h"
#include "game/slide.h"
#include "solver/solver.h"

namespace velmor::solver::testing {

struct TinyLevel {
    std::string name;
    game::LevelLayout level;
};

// A level of the given board and molecule lines; `closed` tells whether a "+" line ended the board.
inline game::LevelLayout Layout(std::vector<std::string> board, std::vector<std::string> molecule, bool closed = true) {
    game::LevelLayout l;
    l.BoardLines = std::move(board);
    l.MoleculeLines = std::move(molecule);
    l.BoardClosed = closed;
    return l;
}

// Boards of rows x cols with walls at random (about one cell in `wallOneIn`) and the molecule's
// atoms scattered over the floor.
inline std::vector<TinyLevel> RandomLevels(const std::string& prefix, std::uint32_t seed, int count, int rowsMin,
                                           int colsMin, int spread, int wallOneIn,
                                           const std::vector<std::vector<std::string>>& molecules) {
    std::vector<TinyLevel> levels;
    std::mt19937 rng(seed);
    for (int n = 0; n < count; ++n) {
        const int rows = rowsMin + static_cast<int>(rng() % static_cast<unsigned>(spread));
        const int cols = colsMin + static_cast<int>(rng() % static_cast<unsigned>(spread));
        std::vector<std::string> board(rows, std::string(cols, '0'));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1 ||
                    rng() % static_cast<unsigned>(wallOneIn) == 0) {
                    board[r][c] = '1';
                }
            }
        }
        const auto& molecule = molecules[n % molecules.size()];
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
        levels.push_back({prefix + " " + std::to_string(n), Layout(board, molecule)});
    }
    return levels;
}

inline std::string BoardKey(const game::GameState& s) {
    std::string key;
    for (int r = 1; r <= s.BoardRows; ++r) {
        for (int c = 1; c <= s.BoardWidth; ++c) key.push_back(static_cast<char>(game::BoardCell(s, r, c)));
    }
    return key;
}

inline game::GameState StateOfKey(const game::GameState& start, const std::string& key) {
    game::GameState s = start;
    std::size_t i = 0;
    for (int r = 1; r <= s.BoardRows; ++r) {
        for (int c = 1; c <= s.BoardWidth; ++c) s.Board[r][c] = static_cast<std::uint8_t>(key[i++]);
    }
    return s;
}

// Every position reachable from the start of a level, with the least number of moves from each
// to a finished molecule (-1 where none can be reached), by breadth-first search with the game's
// own slide and match. Gives up (returns false) past `limit` positions.
inline bool DistancesToGoal(const game::LevelLayout& level, std::size_t limit, std::vector<std::string>& keys,
                            std::vector<int>& distance) {
    const game::GameState start = StateOfLevel(level);
    std::unordered_map<std::string, int> index{{BoardKey(start), 0}};
    keys = {BoardKey(start)};
    std::vector<std::vector<int>> before(1);
    std::vector<char> goal;
    for (std::size_t at = 0; at < keys.size(); ++at) {
        game::GameState s = StateOfKey(start, keys[at]);
        goal.push_back(game::MatchMolecule(s).Complete() ? 1 : 0);
        for (int r = 1; r <= s.BoardRows; ++r) {
            for (int c = 1; c <= s.BoardWidth; ++c) {
                for (game::Direction dir : game::kDirections) {
                    game::GameState next = s;
                    if (!game::PlayMove(next, game::Move{{r, c}, dir})) continue;
                    const auto [it, added] = index.emplace(BoardKey(next), static_cast<int>(keys.size()));
                    if (added) {
                        if (keys.size() >= limit) return false;
                        keys.push_back(it->first);
                        before.emplace_back();
                    }
                    before[it->second].push_back(static_cast<int>(at));
                }
            }
        }
    }
    distance.assign(keys.size(), -1);
    std::deque<int> queue;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (goal[i]) {
            distance[i] = 0;
            queue.push_back(static_cast<int>(i));
        }
    }
    while (!queue.empty()) {
        const int at = queue.front();
        queue.pop_front();
        for (int prev : before[at]) {
            if (distance[prev] >= 0) continue;
            distance[prev] = distance[at] + 1;
            queue.push_back(prev);
        }
    }
    return true;
}

}  // namespace velmor::solver::testing
