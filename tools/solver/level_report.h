// What velmor-solve found out about each level of a file and about the file as a whole, and how
// the rules judged it: the one record that its text and JSON output are printed from.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/level_file.h"
#include "game/slide.h"
#include "solver/solver.h"
#include "tools/solver/design_report.h"

namespace velmor::tools {

// One rule judged on one level or on the whole file. A rule that does not apply (the rules for
// the last levels on an early one, a stored solution without --against) is not judged at all.
struct RuleVerdict {
    std::string Rule;  // its name in the JSON report
    bool Ok = true;
    // Whether a failure makes the run fail: the rules of a finished set of levels count only
    // when asked for, the others as the options say (see CheckMode).
    bool Enforced = true;
    std::vector<std::string> Problems;
};

struct LevelReport {
    int Number = 0;  // the level's number in the game
    const game::LevelLayout* Layout = nullptr;
    int Rows = 0;
    int Columns = 0;
    int Atoms = 0;
    int Placements = 0;     // the places the molecule can be built in
    bool Searched = false;  // false when the walls do not hold the atoms, so no search could run
    solver::SolveResult Result;
    std::optional<int> SimpleBound;
    // From the stored solutions (--against): the level's moves and, for a level rated by its
    // lower bound, that bound.
    const std::vector<game::Move>* StoredMoves = nullptr;
    std::optional<int> StoredBound;
    std::vector<RuleVerdict> Rules;
    // The designer's figures: the plans among the optimal solutions (for a proven level) and the
    // shape of the solution the measures are taken from (the stored one when there is one).
    std::optional<PlanCount> Plans;
    std::optional<SolutionShape> Shape;

    // The optimum, when the search proved it.
    std::optional<int> Optimum() const {
        if (Result.Status != solver::SolveStatus::Solved) return std::nullopt;
        return static_cast<int>(Result.Moves.size());
    }
    // The moves the measures below are taken from: the search's solution, or the stored one when
    // the search found none.
    const std::vector<game::Move>& Solution() const {
        if (!Result.Moves.empty() || StoredMoves == nullptr) return Result.Moves;
        return *StoredMoves;
    }
    // The optimum minus the simple bound; for a level not proven, the proven lower bound minus
    // the simple bound, which the detours are at least.
    std::optional<int> Detours() const {
        if (!SimpleBound || !Optimum()) return std::nullopt;
        return *Optimum() - *SimpleBound;
    }
    // A level too long to prove within the limits, rated by the bound the search has just
    // proven, with the best solution found kept.
    bool RatedByBound() const {
        return Searched && Result.Status == solver::SolveStatus::GaveUp && StoredMoves != nullptr && StoredBound &&
               Result.LowerBound >= *StoredBound;
    }
    std::optional<int> DetoursAtLeast() const {
        if (!SimpleBound || !Searched || Result.Status == solver::SolveStatus::Unsolvable) return std::nullopt;
        return std::max(Result.LowerBound, Optimum().value_or(0)) - *SimpleBound;
    }
};

// Two levels whose boards are much alike: the share of their interior cells that agree.
struct BoardLikeness {
    int First = 0;
    int Second = 0;
    double Share = 0.0;
};

// The slopes of the least-squares lines through the last ten levels' detours and optimum.
struct CurveSlopes {
    double Detours = 0.0;
    double Optimum = 0.0;
};

struct FileReport {
    std::string Path;
    int FirstNumber = 1;              // the game's number of the file's first level
    int LevelCount = 0;               // levels in the file
    std::vector<LevelReport> Levels;  // the levels looked at, in file order
    std::vector<RuleVerdict> Rules;   // the rules of the file as a whole
    int MirrorSymmetric = 0;          // boards whose walls read the same mirrored
    std::optional<BoardLikeness> MostAlike;
    std::optional<CurveSlopes> DetourCurve;  // when all of the last ten levels are proven
    std::uint64_t Nodes = 0;
    double Seconds = 0.0;
};

// Works out a searched level's designer's figures (LevelReport::Plans and Shape): the plans
// when the search proved the optimum, the shape of the stored solution when there is one that
// wins, else of the search's.
void AddDesignFigures(LevelReport& level, const PlanCountOptions& options = {});

// The limits of the last ten levels' designer's figures: short, with few plans, no long walk
// of one atom, no long turn-taking of two, and more than one place to build the molecule in.
inline constexpr int kLastLevelsMovesMost = 40;
inline constexpr int kLastLevelsPlansMost = 4;
inline constexpr int kLastLevelsSoloWalkMost = 5;
inline constexpr int kLastLevelsAlternationMost = 6;
inline constexpr int kLastLevelsPlacementsLeast = 2;

// Judges one of the last ten levels by those limits, adding the verdicts to its Rules, each
// enforced when `enforced`.
void JudgeLastLevelDesign(bool enforced, LevelReport& level);

}  // namespace velmor::tools
