// Costs of many placements at once: vectors of 16-bit lanes, one lane per placement, and the
// few operations the lower bound needs on them.
#pragma once

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmor::solver {

// Eight placements per vector: the width of the SIMD registers every x86-64 processor has, which
// GCC and Clang use for the arithmetic on these vectors.
inline constexpr int kLanes = 8;
typedef std::int16_t CostVec __attribute__((vector_size(2 * kLanes)));
// The most vectors a board can need: the game's board of 16 x 15 cells leaves 14 x 13 places for
// a molecule.
inline constexpr int kVectorsMax = (14 * 13 + kLanes - 1) / kLanes;

static_assert(kLanes * sizeof(std::int16_t) == 16, "a vector of costs is one SSE2 register");

// Set bits of every byte, for the assignments' masks of up to eight atoms, without asking the
// processor for an instruction that older ones lack.
inline constexpr std::array<std::uint8_t, 256> kBitCount = [] {
    std::array<std::uint8_t, 256> counts{};
    for (int i = 1; i < 256; ++i) counts[i] = static_cast<std::uint8_t>(counts[i / 2] + (i & 1));
    return counts;
}();

// The lane-wise least of two vectors: one instruction on x86-64 (every such processor has it),
// which the compiler does not find by itself in the select below.
inline CostVec MinVec(CostVec a, CostVec b) {
#if defined(__SSE2__)
    return reinterpret_cast<CostVec>(_mm_min_epi16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
#else
    const CostVec less = a < b;
    return (a & less) | (b & ~less);
#endif
}

// The least lane of nv vectors.
inline int MinLane(const CostVec* v, int nv) {
    CostVec m = v[0];
    for (int i = 1; i < nv; ++i) m = MinVec(m, v[i]);
    // Halving: the lanes' least ends up in every lane.
    m = MinVec(m, __builtin_shufflevector(m, m, 4, 5, 6, 7, 0, 1, 2, 3));
    m = MinVec(m, __builtin_shufflevector(m, m, 2, 3, 0, 1, 6, 7, 4, 5));
    m = MinVec(m, __builtin_shufflevector(m, m, 1, 0, 3, 2, 5, 4, 7, 6));
    return m[0];
}

// A vector with every lane set to `value`.
inline CostVec Broadcast(int value) { return CostVec{} + static_cast<std::int16_t>(value); }

}  // namespace velmor::solver
