// The stored solutions: each level's number, its number of moves and the moves, one level a line.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/level_file.h"
#include "game/slide.h"

namespace velmor::solver {

// The file as read: each level's moves, and what was wrong with it, each problem naming the file
// and the line.
struct StoredSolutions {
    std::map<int, std::vector<game::Move>> Moves;
    // Levels too long to prove: the proven lower bound on their moves. Their stored moves are the
    // best solution found, perhaps not the shortest.
    std::map<int, int> Bounds;
    std::vector<std::string> Problems;
};

// Reads a solutions file: lines beginning with "#" and blank lines are comments; every other line
// is a level number, the number of moves and the moves, separated by blanks, or a level number,
// "bound" and the proven lower bound of a level whose moves are only the best found. A line whose
// count does not match its moves, or that holds something that is not a move, is a problem.
StoredSolutions ReadSolutions(const std::string& path);

// What is wrong with a stored solution played on the level with the game's slide and match: a
// move that shifts no atom, a win before the last move, or no win at all. Empty when it wins with
// exactly its last move.
std::string ReplayProblem(const game::LevelLayout& level, const std::vector<game::Move>& moves);

// One line of the file, without its line end: "7 3 r3c2R r2c3D r3c3R".
std::string SolutionLine(int level, const std::vector<game::Move>& moves);

// The line of a level's proven lower bound, without its line end: "44 bound 45".
std::string BoundLine(int level, int bound);

}  // namespace velmor::solver
