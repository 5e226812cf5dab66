// The level checker: the limits every level of the shipped level file must keep.
#pragma once

#include <string>
#include <vector>

#include "game/level_file.h"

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

// Whether the solver may search a level: the board is closed by its "+" line, its rows are of
// equal length within the game's 16 x 15 cells, and walls seal every atom in, so that no slide
// can leave the board. Other problems (a molecule that does not match, a board larger than the
// screen) leave the level searchable.
bool CanSearch(const game::LevelLayout& level);

// Problems of the file as a whole: a level count other than the game's level table names, and
// levels that share a picture but not a molecule.
std::vector<std::string> CheckLevelFile(const LevelFileContents& file);

}  // namespace velmor::tools
