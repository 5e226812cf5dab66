// The level checker: the limits every level of the shipped level file must keep.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/level_file.h"
#include "game/slide.h"
#include "tools/solver/solver.h"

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

// What is wrong with a stored solution played on the level with the game's slide and match: a
// move that shifts no atom, a win before the last move, or no win at all. Empty when it wins with
// exactly its last move.
std::string ReplayProblem(const game::LevelLayout& level, const std::vector<game::Move>& moves);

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
std::vector<std::string> RatingProblems(const game::LevelLayout& level, const SolveResult& result,
                                        const StoredRating& stored);

// Whether the solver may search a level: the board is closed by its "+" line, its rows are of
// equal length within the game's 16 x 15 cells, and walls seal every atom in, so that no slide
// can leave the board. Other problems (a molecule that does not match, a board larger than the
// screen) leave the level searchable.
bool CanSearch(const game::LevelLayout& level);

// Problems of the file as a whole: a level count other than the game's level table names, and
// levels that share a picture but not a molecule.
std::vector<std::string> CheckLevelFile(const LevelFileContents& file);

}  // namespace velmor::tools
