// Par: the proven fewest moves of each level, read from the stored solutions and checked against
// the level file they belong to, so that the game never shows a par it cannot stand behind.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/level_file.h"
#include "game/slide.h"

namespace velmor::solver {

struct ParTable {
    // The levels whose optimum is proven (numbered from 1): their par and an optimal solution.
    std::map<int, int> Par;
    std::map<int, std::vector<game::Move>> Solutions;
    // Empty when the solutions belong to the levels; else why the whole file is refused, naming
    // it and the problem. A refused file gives no par at all: one wrong entry shows that the file
    // was made for other levels, and then none of it can be trusted.
    std::string Error;
};

// The par of each level of `levels` (the level file `levelFileName` as read) from the solutions
// file at `solutionsPath`. Every stored solution must name a level of the file and win it through
// the game's own slide and match with exactly its last move; a level stored with only a lower
// bound (too long to prove) has no par.
ParTable ReadPar(const std::string& solutionsPath, const std::vector<game::LevelLayout>& levels,
                 const std::string& levelFileName);

// The same with both files read by name.
ParTable ReadPar(const std::string& solutionsPath, const std::string& levelFilePath);

}  // namespace velmor::solver
