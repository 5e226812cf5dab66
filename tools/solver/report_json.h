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

}  // namespace velmor::tools
