// The solver's board: cells packed as row * 16 + column, and where a slide stops found with bit masks.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace velmor::tools {

// Cells are one byte: row * 16 + column, both counted from 0, so that a board of up to 16 x 16
// cells fits and a step in a direction is a fixed offset.
inline constexpr int kStride = 16;
inline constexpr int kCells = 256;

// The four directions in the order the search tries them: up, down, left, right.
inline constexpr std::array<int, 4> kDelta = {-kStride, kStride, -1, 1};

constexpr int CellOf(int row, int col) { return (row - 1) * kStride + (col - 1); }
constexpr int RowOf(int cell) { return cell / kStride + 1; }
constexpr int ColOf(int cell) { return cell % kStride + 1; }

// Which cells are taken (walls, atoms and everything outside the level), kept as one 16-bit mask
// per row and one per column. A slide then needs no loop: the first taken cell in the direction
// of motion is the lowest or highest set bit beyond the atom.
class PackedBoard {
public:
    PackedBoard() { lines_.fill(0xFFFF); }

    bool Taken(int cell) const { return (lines_[static_cast<std::size_t>(cell >> 4)] >> (cell & 15)) & 1u; }

    void Take(int cell) {
        lines_[static_cast<std::size_t>(cell >> 4)] |= static_cast<std::uint16_t>(1u << (cell & 15));
        lines_[static_cast<std::size_t>(16 + (cell & 15))] |= static_cast<std::uint16_t>(1u << (cell >> 4));
    }

    void Free(int cell) {
        lines_[static_cast<std::size_t>(cell >> 4)] &= static_cast<std::uint16_t>(~(1u << (cell & 15)));
        lines_[static_cast<std::size_t>(16 + (cell & 15))] &= static_cast<std::uint16_t>(~(1u << (cell >> 4)));
    }

    // Where whatever stands on `from` stops when sent in direction `dir` (an index into kDelta):
    // the last free cell before the first taken one. Walls must close the board in, so that a
    // taken cell always lies ahead; cells beyond the 16 x 16 square count as taken.
    //
    // The four directions share one computation on the row's or the column's mask, chosen by
    // arithmetic rather than by a branch: the search slides atoms in every direction in turn,
    // which a branch per direction would keep mispredicting.
    int SlideStop(int from, int dir) const {
        const unsigned row = static_cast<unsigned>(from >> 4);
        const unsigned col = static_cast<unsigned>(from & 15);
        const bool vertical = dir < 2;
        const unsigned line = lines_[vertical ? 16 + col : row];
        const unsigned at = vertical ? row : col;  // the position along that line
        // Backwards (up or left): just past the highest taken cell before the atom, which the
        // walls guarantee. Forwards: just before the lowest taken cell after it.
        const int back = std::bit_width(line & ((1u << at) - 1u));
        const int ahead = static_cast<int>(at) + std::countr_zero((line | 0x10000u) >> (at + 1));
        const int stop = (dir & 1) == 0 ? back : ahead;
        return vertical ? stop * kStride + static_cast<int>(col) : static_cast<int>(row) * kStride + stop;
    }

private:
    // Bit c of line r (0 to 15): cell (r, c) is taken; bit r of line 16 + c: the same cell.
    std::array<std::uint16_t, 32> lines_;
};

}  // namespace velmor::tools
