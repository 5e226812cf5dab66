// The level file: counting its levels and loading one level's board and molecule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_state.h"

namespace velmor::game {

inline constexpr const char* kLevelFileName = "DAZODAR.TXT";
inline constexpr int kLevelCountMax = 255;

// One level as the file holds it, before any cut to the board's limits. Used by the level
// checker to report levels that break the limits; the game itself loads through LoadLevel.
struct LevelLayout {
    std::vector<std::string> BoardLines;
    std::vector<std::string> MoleculeLines;
    bool BoardClosed = false;  // a "+" line ended the board section
};

// Every level of a file's lines, in file order: level n is the one the n-th header opens.
std::vector<LevelLayout> ParseLevelLines(const std::vector<std::string>& lines);

// The number of header lines, held at 255 when a file has more.
std::uint8_t CountLevels(const std::vector<std::string>& lines);
std::uint8_t CountLevels(const std::string& path);

// Loads level state.Level from the lines of a level file into the board and molecule grids and
// their dimensions. Levels beyond the limits are cut to 16 x 15 board cells and 8 x 8 molecule
// cells; a board row shorter than the first is filled up with wall, a molecule row with "0".
// Empty lines carry no cells and are passed over. A level that is not in the file loads as
// empty. Every load clears the victory banner when the file holds any line.
void LoadLevel(GameState& state, const std::vector<std::string>& lines);
void LoadLevel(GameState& state, const std::string& path);

}  // namespace velmor::game
