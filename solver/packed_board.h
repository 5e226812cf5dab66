// The solver's board: cells packed as row * 16 + column, and where a slide stops found with bit masks.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace velmor::solver {

// Cells are one byte: row * 16 + column, both counted from 0, so that a board of up to 16 x 16
// cells fits and a step in a direction is a fixed offset.
inline constexpr int kStride = 16;
inline constexpr int kCells = 256;

// The four directions in the order the search tries them: up, down, left, right.
inline constexpr std::array<int, 4> kDelta = {-kStride, kStride, -1, 1};

// The code takes a cell's row and column apart with shifts by 4 and masks of 15, and keeps a
// line's cells in 16 bits of a RaySet, with the edge beyond them as bit 16 of a 32-bit mask.
static_assert(kStride == 16 && kCells == kStride * kStride, "a cell is row * 16 + column in one byte");

constexpr int CellOf(int row, int col) { return (row - 1) * kStride + (col - 1); }
constexpr int RowOf(int cell) { return cell / kStride + 1; }
constexpr int ColOf(int cell) { return cell % kStride + 1; }

// A set of cells along the four directions from one cell, as used to say on which cells a slide
// from there may stop: 16 bits for each direction, in the order of kDelta, bit k of direction d
// standing for the cell of the line that RayBit(d, cell) numbers k.
using RaySet = std::uint64_t;
static_assert(sizeof(RaySet) * 8 == 4 * kStride, "a RaySet holds one line of 16 cells for each direction");

// How the cells of a line are numbered for direction `dir`: a slide in that direction always
// moves towards higher bits. Up and down run along the column, left and right along the row.
constexpr int RayBit(int dir, int cell) {
    const int along = dir < 2 ? cell >> 4 : cell & 15;
    return (dir & 1) != 0 ? along : 15 - along;
}

// Where a board keeps the line through `cell` in direction `dir`: the column's two masks (up,
// down) side by side in the first half, the row's two (left, right) in the second, so that the
// four lines through a cell are two loads.
constexpr std::size_t RayLine(int dir, int cell) {
    const int line = dir < 2 ? cell & 15 : cell >> 4;
    return (dir < 2 ? 0 : 32) + line * 2 + (dir & 1);
}

// RayLine and RayBit for every direction and cell, for the search's slides, whose directions
// follow no pattern: a table is cheaper there than a branch on the direction.
struct RayTables {
    std::array<std::uint8_t, 4 * kCells> Line;
    std::array<std::uint8_t, 4 * kCells> Bit;
};
inline constexpr RayTables kRays = [] {
    RayTables rays{};
    for (int dir = 0; dir < 4; ++dir) {
        for (int cell = 0; cell < kCells; ++cell) {
            rays.Line[dir * kCells + cell] = static_cast<std::uint8_t>(RayLine(dir, cell));
            rays.Bit[dir * kCells + cell] = static_cast<std::uint8_t>(RayBit(dir, cell));
        }
    }
    return rays;
}();

// The bits that stand for `cell` itself, in every direction.
constexpr RaySet OwnRayBits(int cell) {
    RaySet bits = 0;
    for (int dir = 0; dir < 4; ++dir) bits |= RaySet{1} << (16 * dir + RayBit(dir, cell));
    return bits;
}

// Which cells are taken (walls, atoms and everything outside the level), kept for each direction
// as one mask per line (row or column) in that direction's numbering, with bit 16 standing for
// the edge of the square beyond the line's last cell. A slide then needs neither a loop nor a
// branch: the first taken cell ahead is the lowest set bit above the atom's.
class PackedBoard {
public:
    PackedBoard() { lines_.fill(0x1FFFFu); }

    bool Taken(int cell) const { return (Line(3, cell) >> (cell & 15)) & 1u; }

    // The search takes and frees a cell for every move it plays, so these are kept inline
    // where the compiler would otherwise call them. Either flips the cell's four bits.
    [[gnu::always_inline]] void Take(int cell) {
        assert(!Taken(cell));
        Flip(cell);
    }

    [[gnu::always_inline]] void Free(int cell) {
        assert(Taken(cell));
        Flip(cell);
    }

    // Where whatever stands on `from` stops when sent in direction `dir` (an index into kDelta):
    // the last free cell before the first taken one. Walls must close the board in, so that a
    // taken cell always lies ahead; cells beyond the 16 x 16 square count as taken.
    [[gnu::always_inline]] int SlideStop(int from, int dir) const {
        const std::size_t at = dir * kCells + from;
        const unsigned ahead = lines_[kRays.Line[at]] >> (kRays.Bit[at] + 1);
        assert(ahead != 0);
        return from + std::countr_zero(ahead) * kDelta[dir];
    }

    // The directions (bit d for direction d) in which a slide from `from` stops on a cell of
    // `allowed`, which must leave out `from` itself. The stop's bit is found without its index:
    // the lowest taken bit ahead, moved back by one. The search asks this of most atoms of every
    // position, so the four directions are worked out side by side in one vector.
    [[gnu::always_inline]] unsigned DirsStoppingIn(int from, RaySet allowed) const {
#if defined(__SSE2__) && defined(__x86_64__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i lines =
            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&lines_[RayLine(0, from)])),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&lines_[RayLine(2, from)])));
        const __m128i ahead =
            _mm_and_si128(lines, _mm_load_si128(reinterpret_cast<const __m128i*>(kAhead[from].data())));
        const __m128i stop = _mm_srli_epi32(_mm_and_si128(ahead, _mm_sub_epi32(zero, ahead)), 1);
        const __m128i wanted = _mm_unpacklo_epi16(_mm_cvtsi64_si128(static_cast<long long>(allowed)), zero);
        const __m128i missed = _mm_cmpeq_epi32(_mm_and_si128(stop, wanted), zero);
        return ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(missed))) & 0xFu;
#else
        unsigned dirs = 0;
        for (std::size_t dir = 0; dir < 4; ++dir) {
            const std::uint32_t ahead = Line(static_cast<int>(dir), from) & kAhead[from][dir];
            const std::uint32_t stop = (ahead & (0u - ahead)) >> 1;
            dirs |= static_cast<unsigned>((stop & static_cast<std::uint32_t>(allowed >> (16 * dir))) != 0) << dir;
        }
        return dirs;
#endif
    }

private:
    std::uint32_t Line(int dir, int cell) const { return lines_[RayLine(dir, cell)]; }

    // A column's two lines (up, down) lie side by side, and so do a row's (left, right): each
    // pair is one 64-bit word, and a cell's bits in it are one mask.
    [[gnu::always_inline]] void Flip(int cell) {
        static_assert(RayLine(1, 0) == RayLine(0, 0) + 1 && RayLine(3, 0) == RayLine(2, 0) + 1,
                      "each direction's line lies beside its opposite's");
        const auto flip = [this](std::size_t first, std::uint32_t low, std::uint32_t high) {
            std::uint64_t word;
            std::memcpy(&word, &lines_[first], sizeof word);
            word ^= low | static_cast<std::uint64_t>(high) << 32;
            std::memcpy(&lines_[first], &word, sizeof word);
        };
        flip(RayLine(0, cell), 1u << RayBit(0, cell), 1u << RayBit(1, cell));
        flip(RayLine(2, cell), 1u << RayBit(2, cell), 1u << RayBit(3, cell));
    }

    // For every cell, by direction: the bits of the cells ahead of it, the edge's included.
    alignas(16) static constexpr std::array<std::array<std::uint32_t, 4>, kCells> kAhead = [] {
        std::array<std::array<std::uint32_t, 4>, kCells> ahead{};
        for (int cell = 0; cell < kCells; ++cell) {
            for (int dir = 0; dir < 4; ++dir) ahead[cell][dir] = ~1u << RayBit(dir, cell);
        }
        return ahead;
    }();

    // Bit RayBit(dir, cell) of a line is set when the cell is taken; see RayLine.
    alignas(16) std::array<std::uint32_t, 64> lines_;
    static_assert(kStride + 1 <= 32, "a line's cells and the edge beyond them fit its mask");
};

}  // namespace velmor::solver
