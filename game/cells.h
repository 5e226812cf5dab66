// The cell codes of the board and the molecule, the atom test, and the grids that hold them: what
// the rules, the drawing and the picture generator need of a board without the rest of the game
// state.
#pragma once

#include <array>
#include <cstdint>

namespace velmor::game {

// Cell codes are single bytes read as characters.
inline constexpr std::uint8_t kFloor = '0';
inline constexpr std::uint8_t kWall = '1';

// The board's and the molecule's capacities. Rows and columns count from 1; index 0 of a row is
// its length byte, as in a length-prefixed string, so that cell c of row r is Board[r][c].
inline constexpr int kBoardRowsMax = 16;
inline constexpr int kBoardColsMax = 15;
inline constexpr int kMoleculeRowsMax = 8;
inline constexpr int kMoleculeColsMax = 8;

// The byte counters (BoardRows, BoardWidth, ...) can count every row and column of the grids.
static_assert(kBoardRowsMax <= UINT8_MAX && kBoardColsMax <= UINT8_MAX && kMoleculeRowsMax <= UINT8_MAX &&
                  kMoleculeColsMax <= UINT8_MAX,
              "a byte counts the rows and columns");

using BoardGrid = std::array<std::array<std::uint8_t, kBoardColsMax + 1>, kBoardRowsMax + 1>;
using MoleculeGrid = std::array<std::array<std::uint8_t, kMoleculeColsMax + 1>, kMoleculeRowsMax + 1>;

// The atom test shared by the jump search, selection and the mouse: neither floor nor wall.
constexpr bool IsAtom(std::uint8_t code) { return code != kFloor && code != kWall; }

}  // namespace velmor::game
