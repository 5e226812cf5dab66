// The level checker: the limits every level of the shipped level file must keep.
#pragma once

#include <string>
#include <vector>

#include "game/level_file.h"

namespace velmor::tools {

// The game's side panel names this many levels.
inline constexpr int kShippedLevelCount = 44;
// The whole board must be visible: at most this many rows and columns.
inline constexpr int kVisibleRowsMax = 14;
inline constexpr int kVisibleColsMax = 14;

// Pairs of levels that show the same molecule picture and so must have the same molecule.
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

// Whether the solver may search a level: the board is closed by its "+" line, its rows are of
// equal length within the game's 16 x 15 cells, and walls seal every atom in, so that no slide
// can leave the board. Other problems (a molecule that does not match, a board larger than the
// screen) leave the level searchable.
bool CanSearch(const game::LevelLayout& level);

// Problems of the file as a whole: the level count, boards without their "+" line, and levels
// that share a picture but not a molecule.
std::vector<std::string> CheckLevelFile(const LevelFileContents& file);

}  // namespace velmor::tools
