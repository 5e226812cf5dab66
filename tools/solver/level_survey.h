// Searching the levels of a file, one per core, and gathering what the report and the rules need.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "solver/solutions_file.h"
#include "solver/solver.h"
#include "tools/solver/level_check.h"
#include "tools/solver/level_report.h"

namespace velmor::tools {

struct SurveyOptions {
    solver::SolveOptions Solve;
    PlanCountOptions Plans;  // the count of a proven level's plans
    unsigned Threads = 1;    // levels searched at the same time
    int OnlyLevel = 0;       // the game's number of the one level to look at; 0 for every level
    int FirstNumber = 1;     // the game's number of the file's first level
    // The stored solutions to compare with (--against), or none.
    const solver::StoredSolutions* Stored = nullptr;
};

// Searches the chosen levels of a file (those whose walls hold their atoms) and fills in what is
// known of each: its size, atoms and placements, the search's result, its simple bound and its
// stored solution. The rules are judged afterwards (JudgeLevels).
FileReport SurveyLevels(const std::string& path, const LevelFileContents& file, const SurveyOptions& options);

// A level's bounds at its start, found without a search (--bound).
struct StartBound {
    int Number = 0;  // the level's number in the game
    const game::LevelLayout* Layout = nullptr;
    bool Searchable = false;         // false when the walls do not hold the atoms: no bound then
    int LowerBound = 0;              // the search's lower bound; solver::kUnreachable when nothing can finish
    std::optional<int> SimpleBound;  // only when asked for
};

// The search's lower bound at the start of each chosen level (and its simple bound, when
// `simple`), which the level design scripts use to rate many candidate boards quickly.
std::vector<StartBound> StartBounds(const LevelFileContents& file, const SurveyOptions& options, bool simple);

}  // namespace velmor::tools
