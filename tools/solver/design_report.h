// What a level designer reads from a level's optimal solutions beyond their length: how many
// different plans reach the optimum, and how the stored solution is built (long walks of one
// atom, two atoms taking turns).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/level_file.h"
#include "game/slide.h"

namespace velmor::tools {

// A plan is the set of slides of a solution, each an atom of one kind going from one cell to
// another, whatever their order: two solutions that make the same slides in another order are
// one plan. A level with many plans can be solved in many ways and asks little of the player.
struct PlanCount {
    // Whether the count finished: false when the search for plans passed its limit of positions
    // first, so that the level's plans are not known.
    bool Counted = false;
    // The number of plans, exact up to the limit; beyond it only "more than the limit" is known.
    int Plans = 0;
    bool MoreThanLimit = false;
    std::uint64_t Positions = 0;  // positions expanded by the count
};

struct PlanCountOptions {
    int Limit = 100;                           // plans counted exactly
    std::uint64_t PositionLimit = 16'000'000;  // give up after expanding this many positions
};

// Counts the plans among all solutions of exactly `optimum` moves, which must be the level's
// proven optimum (no solution is shorter). The search visits every position from which the
// rest of an optimal solution may follow, each once for each number of moves left.
PlanCount CountPlans(const game::LevelLayout& level, int optimum, const PlanCountOptions& options = {});

// The figures of one solution, played from the level's start with the game's rules.
struct SolutionShape {
    // The most consecutive moves of one atom that each bring it one run nearer to the cell it
    // ends the solution on: a walk that needs no thought once the atom is chosen.
    int LongestSoloWalk = 0;
    // The longest stretch of the solution in which two atoms take turns (A B A B ...), counted
    // in turns, where a turn is one or more consecutive moves of one atom: two atoms serving each
    // other as moving stoppers. A solution of one atom's moves has one turn.
    int LongestAlternation = 0;
};

// Measures a solution; none when one of its moves does not move an atom.
std::optional<SolutionShape> ShapeOfSolution(const game::LevelLayout& level, const std::vector<game::Move>& moves);

}  // namespace velmor::tools
