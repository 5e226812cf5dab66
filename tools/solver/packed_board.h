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
    PackedBoard() {
        rows_.fill(0xFFFF);
        cols_.fill(0xFFFF);
    }

    bool Taken(int cell) const { return (rows_[static_cast<std::size_t>(cell >> 4)] >> (cell & 15)) & 1u; }

    void Take(int cell) {
        rows_[static_cast<std::size_t>(cell >> 4)] |= static_cast<std::uint16_t>(1u << (cell & 15));
        cols_[static_cast<std::size_t>(cell & 15)] |= static_cast<std::uint16_t>(1u << (cell >> 4));
    }

    void Free(int cell) {
        rows_[static_cast<std::size_t>(cell >> 4)] &= static_cast<std::uint16_t>(~(1u << (cell & 15)));
        cols_[static_cast<std::size_t>(cell & 15)] &= static_cast<std::uint16_t>(~(1u << (cell >> 4)));
    }

    // Where whatever stands on `from` stops when sent in direction `dir` (an index into kDelta):
    // the last free cell before the first taken one. Walls must close the board in, so that a
    // taken cell always lies ahead; cells beyond the 16 x 16 square count as taken.
    int SlideStop(int from, int dir) const {
        const unsigned row = static_cast<unsigned>(from >> 4);
        const unsigned col = static_cast<unsigned>(from & 15);
        switch (dir) {
            case 0: {  // up: the highest taken row above
                const unsigned below = cols_[col] & ((1u << row) - 1u) ;
                const int stop = below == 0 ? 0 : std::bit_width(below);
                return stop * kStride + static_cast<int>(col);
            }
            case 1: {  // down: the lowest taken row below
                const unsigned above = (static_cast<unsigned>(cols_[col]) | 0x10000u) >> (row + 1);
                return static_cast<int>(row + static_cast<unsigned>(std::countr_zero(above))) * kStride + static_cast<int>(col);
            }
            case 2: {  // left: the highest taken column to the left
                const unsigned before = rows_[row] & ((1u << col) - 1u);
                const int stop = before == 0 ? 0 : std::bit_width(before);
                return static_cast<int>(row) * kStride + stop;
            }
            default: {  // right: the lowest taken column to the right
                const unsigned after = (static_cast<unsigned>(rows_[row]) | 0x10000u) >> (col + 1);
                return static_cast<int>(row) * kStride + static_cast<int>(col + static_cast<unsigned>(std::countr_zero(after)));
            }
        }
    }

private:
    std::array<std::uint16_t, 16> rows_;  // bit c of row r: cell (r, c) is taken
    std::array<std::uint16_t, 16> cols_;  // bit r of column c: the same cell
};

}  // namespace velmor::tools
