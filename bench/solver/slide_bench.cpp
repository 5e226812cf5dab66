// The slide in the solver's move generation: the game's own slide run on the solver's packed
// positions, against the bare stepping loop the solver used before it shared the game's slide.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/slide.h"
#include "tools/solver/level_check.h"
#include "tools/solver/solutions_file.h"
#include "tools/solver/solver.h"

namespace {

using namespace velmor;

// As the solver packs a position: one byte per cell, row * 16 + column from 0, 1 where a wall or
// an atom stands or the board ends.
constexpr int kStride = 16;
struct Packed {
    std::array<std::uint8_t, 256> Occupied{};
    std::vector<int> Atoms;
};

Packed Pack(const game::GameState& s) {
    Packed p;
    p.Occupied.fill(1);
    for (int r = 1; r <= s.BoardRows; ++r) {
        for (int c = 1; c <= s.BoardWidth; ++c) {
            const std::uint8_t code = game::BoardCell(s, r, c);
            const int cell = (r - 1) * kStride + (c - 1);
            p.Occupied[static_cast<std::size_t>(cell)] = code == game::kFloor ? 0 : 1;
            if (game::IsAtom(code)) p.Atoms.push_back(cell);
        }
    }
    return p;
}

// Every position met along the stored solutions of the shipped levels.
const std::vector<Packed>& Positions() {
    static const std::vector<Packed> positions = [] {
        std::vector<Packed> all;
        const tools::LevelFileContents file = tools::ReadLevelFile(VELMOR_LEVEL_FILE);
        const tools::StoredSolutions stored = tools::ReadSolutions(VELMOR_SOLUTIONS_FILE);
        for (const auto& [level, moves] : stored.Moves) {
            if (level < 1 || static_cast<std::size_t>(level) > file.Levels.size()) continue;
            game::GameState s = tools::StateOfLevel(file.Levels[static_cast<std::size_t>(level - 1)]);
            all.push_back(Pack(s));
            for (const game::Move& m : moves) {
                game::PlayMove(s, m);
                all.push_back(Pack(s));
            }
        }
        return all;
    }();
    return positions;
}

constexpr std::array<int, 4> kDelta = {-kStride, kStride, -1, 1};

// The board the solver hands to the game's slide.
struct PackedBoard {
    using Cell = int;
    const Packed& P;

    int Neighbour(int cell, game::Direction dir) const { return cell + kDelta[static_cast<std::size_t>(dir)]; }
    bool IsOpen(int cell) const { return P.Occupied[static_cast<std::size_t>(cell)] == 0; }
};

int SharedStop(const Packed& p, int from, int dir) {
    return game::Slide(PackedBoard{p}, from, game::kDirections[static_cast<std::size_t>(dir)]).Stop;
}

int BareStop(const Packed& p, int from, int dir) {
    const int delta = kDelta[static_cast<std::size_t>(dir)];
    int to = from;
    while (!p.Occupied[static_cast<std::size_t>(to + delta)]) to += delta;
    return to;
}

// Every move of every position: each atom sent in each direction.
template <int (*Stop)(const Packed&, int, int)>
void BM_MoveGeneration(benchmark::State& state) {
    const auto& positions = Positions();
    if (positions.empty()) {
        state.SkipWithError("no stored solutions");
        return;
    }
    std::int64_t moves = 0;
    for (auto _ : state) {
        int sum = 0;
        for (const Packed& p : positions) {
            for (int from : p.Atoms) {
                for (int dir = 0; dir < 4; ++dir) sum += Stop(p, from, dir);
            }
            moves += static_cast<std::int64_t>(p.Atoms.size()) * 4;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(moves);
}
BENCHMARK_TEMPLATE(BM_MoveGeneration, SharedStop)->Name("BM_MoveGeneration/shared_slide");
BENCHMARK_TEMPLATE(BM_MoveGeneration, BareStop)->Name("BM_MoveGeneration/bare_loop");

}  // namespace
