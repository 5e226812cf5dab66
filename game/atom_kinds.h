// The atom kinds: for every atom code, its element and the bonds that leave its cell.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::game {

// The eight directions a bond can leave a cell in, clockwise from straight up.
enum class BondDir : std::uint8_t { Up, UpRight, Right, DownRight, Down, DownLeft, Left, UpLeft };
inline constexpr int kBondDirCount = 8;

// Row and column offsets of the neighbouring cell in each direction.
inline constexpr std::array<int, kBondDirCount> kBondDirRow = {-1, -1, 0, 1, 1, 1, 0, -1};
inline constexpr std::array<int, kBondDirCount> kBondDirCol = {0, 1, 1, 1, 0, -1, -1, -1};

struct AtomKind {
    std::uint8_t Code = 0;     // the cell code
    std::string_view Element;  // "H", "C", "O", "N", "F", "Cl", "S", ...; empty for a bare bond
    // Bond order leaving the cell in each direction: 0 none, 1 single, 2 double, 3 triple.
    std::array<std::uint8_t, kBondDirCount> Bonds{};
    std::string_view Description;  // a short human description, for the documentation
};

// All atom kinds, one for each of the 40 atom codes that have a sprite.
std::span<const AtomKind> AtomKinds();

// The kind of a code, or nullptr for floor, wall and codes without a sprite.
const AtomKind* FindAtomKind(std::uint8_t code);

// Checks that a molecule drawing holds together: every cell other than "0" is a known kind, and
// every bond leaving a cell meets a bond of the same order coming back from the neighbour in that
// direction (a bond into an empty cell or off the drawing is dangling). Returns an empty text when
// all is well, otherwise the first problem found, naming the row and column (from 1).
std::string CheckMoleculeBonds(const std::vector<std::string>& rows);

}  // namespace velmor::game
