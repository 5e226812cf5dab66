// The optimal solver: IDA* (or A*) over slide moves, proving each level's shortest solution.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/level_file.h"

namespace velmor::tools {

// One move: the atom standing at (Row, Col), numbered from 1 as in the game, slides in Dir,
// one of 'U', 'D', 'L', 'R'. Written "r3c5R".
struct SolveMove {
    int Row = 0;
    int Col = 0;
    char Dir = 'R';
};

std::string FormatMove(const SolveMove& move);
// Reads "r3c5R"; false when the text is not a move.
bool ParseMove(const std::string& text, SolveMove& move);

struct SolveOptions {
    bool AStar = false;            // best-first search with a closed set instead of IDA*
    std::uint64_t NodeLimit = 0;   // give up after this many nodes; 0 for no limit
    int MaxMoves = 200;            // give up when the proven lower bound passes this
    int TableBits = 22;            // the transposition table grows to at most 2^TableBits entries
};

enum class SolveStatus {
    Solved,        // Moves holds an optimal solution
    Unsolvable,    // the search space was exhausted (or no placement of the molecule can work)
    GaveUp,        // the node limit or the move limit was reached first
};

struct SolveResult {
    SolveStatus Status = SolveStatus::GaveUp;
    std::vector<SolveMove> Moves;
    int LowerBound = 0;            // the bound proven when the search gave up
    std::uint64_t Nodes = 0;
    double Seconds = 0.0;
};

// Solves one level as the game would load it. The level must be enclosed by walls (the level
// checker tests that first); cells outside the board count as walls.
SolveResult SolveLevel(const game::LevelLayout& level, const SolveOptions& options = {});

// Loads a level layout into a game state the way the game does, for replays and goal tests.
game::GameState StateOfLevel(const game::LevelLayout& level);

// Plays one move on a game state with the game's slide rule. Returns false, and changes nothing,
// when the cell holds no atom or the atom cannot move in that direction.
bool PlayMove(game::GameState& state, const SolveMove& move);

}  // namespace velmor::tools
