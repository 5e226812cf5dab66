// The optimal solver: IDA* (or A*) over slide moves, proving each level's shortest solution.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/level_file.h"
#include "game/slide.h"

namespace velmor::solver {

struct SolveOptions {
    bool AStar = false;           // best-first search with a closed set instead of IDA*
    std::uint64_t NodeLimit = 0;  // give up after this many nodes; 0 for no limit
    int MaxMoves = 200;           // give up when the proven lower bound passes this (at most 250)
    int TableBits = 24;           // the transposition table grows to at most 2^TableBits entries
    bool PairTables = true;       // read pairs of atoms from tables in which they block each other
    // Generate moves with the game's own slide, stepping cell by cell, instead of the packed
    // board's bit masks. Both give the same moves; the benchmark compares their cost.
    bool GameSlide = false;
    // With a weight above 1, A* orders positions by moves made plus the weight times the lower
    // bound and stops at the first finished position it takes: a solution found quickly, not
    // proven shortest. Level design uses it for boards too long to prove.
    double Weight = 1.0;
    // IDA* gives up when this flag is set (from another thread), or after this many seconds (0
    // for no limit): a hint asked for a position the player has left, or one that takes too long.
    const std::atomic<bool>* Stop = nullptr;
    double SecondsLimit = 0.0;
};

enum class SolveStatus {
    Solved,      // Moves holds an optimal solution
    Found,       // Moves holds a solution found by a weighted search, perhaps not the shortest
    Unsolvable,  // the search space was exhausted (or no placement of the molecule can work)
    GaveUp,      // the node limit or the move limit was reached first
};

struct SolveResult {
    SolveStatus Status = SolveStatus::GaveUp;
    std::vector<game::Move> Moves;
    int LowerBound = 0;  // the bound proven when the search gave up
    std::uint64_t Nodes = 0;
    double Seconds = 0.0;
};

// Solves one level as the game would load it. The level must be enclosed by walls (the level
// checker tests that first); cells outside the board count as walls.
SolveResult SolveLevel(const game::LevelLayout& level, const SolveOptions& options = {});

// A level layout stored into a game state the way the game loads it, for replays and goal tests.
game::GameState StateOfLevel(const game::LevelLayout& level);

// The solver's lower bound on the moves a position of a level still needs, as the search uses
// it: for tests that it never overestimates. The position is read from a game state's board.
class BoundProbe {
public:
    explicit BoundProbe(const game::LevelLayout& level, bool pairTables = true);
    ~BoundProbe();
    BoundProbe(const BoundProbe&) = delete;
    BoundProbe& operator=(const BoundProbe&) = delete;
    // The bound; at least kUnreachable (problem.h) when the molecule cannot be finished from this
    // position at all.
    int Of(const game::GameState& position) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmor::solver
