// The joint distance of two atoms that block each other: for every two cells, the least number
// of moves that brings the two atoms onto their two targets when each may stop anywhere but
// neither can pass the other.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/problem.h"

namespace velmor::solver {

// Each floor cell's four runs of floor cells up to the next wall, nearest first, by floor index:
// Runs[f * 4 + direction].
struct FloorRuns {
    explicit FloorRuns(const Problem& pb);
    std::vector<std::vector<std::uint8_t>> Runs;
};

// Fills `table` (FloorCount x FloorCount bytes, by the floor indices of the first atom's cell
// and the second's) with the joint distance to the targets ta and tb (floor indices), counted up
// to 254 and kUnreachableByte where there is no way. Atoms of one kind may end on either target.
void PairDistances(const Problem& pb, const FloorRuns& runs, int ta, int tb, bool sameKind,
                   std::vector<std::uint8_t>& table);

}  // namespace velmor::solver
