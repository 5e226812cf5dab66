// The level checker: the rules every level of the shipped level file, and the file, must keep.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/level_file.h"
#include "game/slide.h"
#include "solver/solver.h"
#include "tools/solver/level_report.h"

namespace velmor::tools {

// Pairs of levels that show the same molecule picture and so must have the same molecule, from
// the game's level table: the level that first shows a picture, and a later one.
struct SharedPicture {
    int First;
    int Second;
};
const std::vector<SharedPicture>& SharedPictures();

// A level file as read for checking: its lines and its levels, or an error naming the file and
// the problem when it cannot be read at all.
struct LevelFileContents {
    std::vector<std::string> Lines;
    std::vector<game::LevelLayout> Levels;
    std::string Error;
};
LevelFileContents ReadLevelFile(const std::string& path);

// The problems of one level (numbered from 1) that the rules do not forgive: limits of the
// board and the molecule, atoms that could reach the border, atoms that do not match the
// molecule's, a molecule whose bonds do not meet, a level already solved at its start.
std::vector<std::string> CheckLevel(const game::LevelLayout& level);

// Empty when no more than a quarter of the level's atoms start on a cell where the moves, played
// from the start, leave an atom of the same kind; else
// what is wrong. A level whose atoms mostly start in place is a puzzle already half done.
std::string QuarterRuleProblem(const game::LevelLayout& level, const std::vector<game::Move>& moves);

// A level's entry in the solutions file: its moves, and for a level too long to prove the lower
// bound it is rated by. Either may be missing.
struct StoredRating {
    const std::vector<game::Move>* Moves = nullptr;
    std::optional<int> Bound;
};

// What is wrong with a level's stored solution and rating beside what the search found: a
// solution missing, not winning with exactly its last move or leaving more than a quarter of the
// atoms in place; one whose length is not a proven optimum; a lower bound kept for a level the
// search proves, or beyond the bound the search proves; a level the search gave up on without a
// stored bound. Empty when all agree.
std::vector<std::string> RatingProblems(const game::LevelLayout& level, const solver::SolveResult& result,
                                        const StoredRating& stored);

// Whether the solver may search a level: the board is closed by its "+" line, its rows are of
// equal length within the game's 16 x 15 cells, and walls seal every atom in, so that no slide
// can leave the board. Other problems (a molecule that does not match, a board larger than the
// screen) leave the level searchable.
bool CanSearch(const game::LevelLayout& level);

// Problems of the file as a whole: a level count other than the game's level table names, and
// levels that share a picture but not a molecule. The file's first level is level `firstNumber`
// of the game.
std::vector<std::string> CheckLevelFile(const LevelFileContents& file, int firstNumber = 1);

// The measures the rules of a finished set of levels look at.

// The moves of a solution that repeat an earlier move of it (the same start cell and
// direction), numbered from 1.
std::vector<int> RepeatedMoves(const std::vector<game::Move>& moves);

// How many of the level's atoms start on a cell where the moves, played from the start, leave an
// atom of the same kind: atoms that were in place before the first move.
int PreplacedAtoms(const game::LevelLayout& level, const std::vector<game::Move>& moves);

// Whether the board's walls read the same mirrored left to right or top to bottom.
bool MirrorSymmetric(const game::LevelLayout& level);

// The share of interior cells two boards have in common. A board's interior is every cell but
// its outer rows and columns; the boards are laid over each other at their top left corners, and
// a cell is in common when both have a wall there or both have none (atoms count as floor: where
// they start is not the board's shape). The count is divided by the larger interior, so cells
// that only one board has count against the share.
double InteriorShare(const game::LevelLayout& a, const game::LevelLayout& b);

// The limits a finished set of levels keeps beyond the check's own, as numbers.
inline constexpr double kDistinctMovesLeast = 0.70;  // of an optimal solution's moves
inline constexpr double kInteriorShareMost = 0.75;   // between any two boards
inline constexpr int kLastLevelsDetoursFrom = 10;    // the last ten levels
inline constexpr int kLastLevelsDetoursLeast = 8;    // have at least eight detours each
inline constexpr int kRoundOneDetoursAfter = 20;     // the first round's levels after level 20
inline constexpr int kRoundOneDetoursLeast = 3;      // have at least three
inline constexpr int kCurveDropMost = 2;             // below the longest level before, in a round

// The least-squares slope of the points (x, y): how much y grows for each step of x along the
// straight line nearest to them. Zero when the points do not have two different x.
double LeastSquaresSlope(const std::vector<std::pair<int, int>>& points);

// One of the last ten levels as the rising curve sees it: its number, its proven optimum and
// its detours.
struct CurvePoint {
    int Level = 0;
    int Optimum = 0;
    int Detours = 0;
};

// The slopes of the points' detours and optimum over their level numbers.
CurveSlopes SlopesOf(const std::vector<CurvePoint>& points);

// What is wrong with the curve of the last levels: their detours must rise from the first to the
// last (a least-squares slope above zero), and their optimum no faster than their detours, so
// that the hardest levels are hard because the way is hidden, not because it is long. Empty when
// the curve rises so.
std::vector<std::string> DetourCurveProblems(const std::vector<CurvePoint>& points);

// The rounds of levels: a round begins at every level that shows the first level's molecule
// picture (in the game's table, levels 1 and 26). Returns the first level of `level`'s round.
int RoundStart(int level);

// Which rules a run of velmor-solve enforces.
struct CheckMode {
    bool Check = false;     // --check: every limit, every level solved, the file's level count
    bool Against = false;   // --against: the stored solutions agree with the search
    bool AllRules = false;  // --all-rules: the rules of a finished set of levels as well
};

// Judges every level of the report and the file as a whole, filling in their Rules: all the
// rules that apply, each marked whether `mode` enforces it. The report's levels must have been
// searched (or found unsearchable) already.
void JudgeLevels(const LevelFileContents& file, const CheckMode& mode, FileReport& report,
                 const std::vector<std::string>& solutionsFileProblems);

// Whether a judged report breaks no rule that its mode enforces.
bool Passes(const FileReport& report);

}  // namespace velmor::tools
