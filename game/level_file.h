// The level file: counting its levels and loading one level's board and molecule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/text_lines.h"

namespace velmor::game {

struct GameState;  // game/game_state.h

inline constexpr const char* kLevelFileName = "DAZODAR.TXT";
inline constexpr int kLevelCountMax = 255;

// One level as the file holds it, before any cut to the board's limits: what the level checker
// reports on and what the game stores.
struct LevelLayout {
    std::vector<std::string> BoardLines;
    std::vector<std::string> MoleculeLines;
    bool BoardClosed = false;  // a "+" line ended the board section
};

// The one reading of the file's grammar. Level n is the level that the n-th line beginning with
// "*" opens, counting every such line of the file. Its board lines run up to a line beginning
// with "+" (a board without one takes every following line, later headers included); its
// molecule lines then run up to a line beginning with "*" or "#", or the end. Empty lines carry
// no cells and are passed over. None when the file has fewer than n headers, or n is 0.
std::optional<LevelLayout> ParseLevel(const std::vector<std::string>& lines, int level);

// Every level of a file's lines that the game can load, in file order, each read by ParseLevel:
// the first 255. A level number has 8 bits and the count is held at 255, so later headers open
// levels that no one can play; reading them would only cost time and memory.
std::vector<LevelLayout> ParseLevelLines(const std::vector<std::string>& lines);

// The number of header lines, held at 255 when a file has more.
std::uint8_t CountLevels(const std::vector<std::string>& lines);
// The same for the level file by name, read piece by piece. A missing file has no levels; a file
// that cannot be read (a folder, a pipe, a read error) also counts 0, and the report says why.
TextFileReport CountLevels(const std::string& path, std::uint8_t& levelCount);

// Stores a level into the board and molecule grids and their dimensions. Levels beyond the
// limits are cut to 16 x 15 board cells and 8 x 8 molecule cells; a board row shorter than the
// first is filled up with wall, a molecule row with "0". A width changes only when the level has
// a first row to take it from.
void StoreLevel(GameState& state, const LevelLayout& level);

// The level as a state holds it, board and molecule row by row: StoreLevel's opposite for a level
// within the limits, and the layout of any position of the level in play.
LevelLayout LayoutOfState(const GameState& state);

// Loads level state.Level from the lines of a level file: ParseLevel, then StoreLevel. A level
// that is not in the file loads as empty. Every load clears the victory banner when the file
// holds any line.
void LoadLevel(GameState& state, const std::vector<std::string>& lines);
// The same from the level file by name. Only the lines of the level are kept, each cut to what
// the board can hold, so that a file of any size costs no more memory than a small one. A file
// that cannot be read loads as an empty level, and the report says why.
TextFileReport LoadLevel(GameState& state, const std::string& path);

// What the player is told when the level file at `path` cannot be read: the problem, and what
// the game plays all the same. `loadedLevel` is the level that was loaded from what could be
// read before the failure, 0 when none was.
std::string RefusedLevelFileMessage(const std::string& path, const std::string& problem, int loadedLevel);

}  // namespace velmor::game
