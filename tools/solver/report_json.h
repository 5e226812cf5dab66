// velmor-solve's machine-readable output: one JSON object a line for each level and for the file.
#pragma once

#include <optional>
#include <string>

#include "tools/solver/level_report.h"

namespace velmor::tools {

// A level's object, on one line: the level as read, its size and atoms, the search's result,
// the measures of its solution, its stored solution and the rules' verdicts (see docs/levels.md).
std::string LevelJson(const LevelReport& level);

// The file's object, on one line: the rules of the file as a whole and whether the run passed.
std::string FileJson(const FileReport& report);

// A level's object for --bound: its lower bound and simple bound at the start, without a search.
std::string BoundJson(int number, const game::LevelLayout& level, std::optional<int> lowerBound,
                      std::optional<int> simpleBound);

// A level's object for --slides, for building levels backwards from the finished molecule: the
// level as read, its floor cells (rows and columns from 1, row by row), and every slide that an
// atom standing on a floor cell no atom holds would make in each direction, the level's atoms
// standing still, by the game's own slide rule: [row, column, direction, stop row, stop column].
// With `runs`, also the runs between every two floor cells that the search's bound counts (each
// run may stop anywhere; null where there is no way), one list for each floor cell in order.
std::string SlidesJson(int number, const game::LevelLayout& level, bool runs);

}  // namespace velmor::tools
