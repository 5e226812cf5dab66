// The simple bound of a level: the moves its atoms need if each only had to travel home alone.
#pragma once

#include <optional>
#include <vector>

#include "solver/problem.h"

namespace velmor::solver {

// The least total cost of giving each row (a target) its own column (an atom): cost[t][a] for n
// rows and at least n columns of equal length. Columns left over take no row. Costs must stay
// below 2^24, so that a total of up to 64 of them fits.
int CheapestAssignment(const std::vector<std::vector<int>>& cost);

// The simple bound of a level: for each placement of the molecule, each kind's atoms are given
// to the kind's cells of the molecule at the least total number of runs (Problem::Distance: the
// fewest straight runs over cells that are not walls from the atom to the cell, as for an atom
// alone on the board that could stop wherever it likes); the bound is the least such total over
// the placements. Other atoms never block and walls are the only obstacles, so every move of the
// game covers at most one run of one atom, and no solution is shorter. None when no placement
// can be reached at all.
std::optional<int> SimpleBound(const Problem& pb);

}  // namespace velmor::solver
