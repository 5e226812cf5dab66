// The slide in the solver's move generation, on the solver's own packed board: the game's slide
// stepping cell by cell against the board's bit masks, over every position of the stored solutions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/slide.h"
#include "solver/child_judge.h"
#include "solver/packed_board.h"
#include "solver/problem.h"
#include "solver/solutions_file.h"
#include "solver/solver.h"
#include "tools/solver/level_check.h"

namespace {

using namespace velmor;

// A position as the search holds it: the packed board and where the atoms stand.
struct Position {
    solver::PackedBoard Board;
    std::vector<int> Atoms;
};

Position Pack(const solver::Problem& pb, const game::GameState& s) {
    Position p;
    p.Board = pb.Walls;
    for (int r = 1; r <= s.BoardRows; ++r) {
        for (int c = 1; c <= s.BoardWidth; ++c) {
            if (!game::IsAtom(game::BoardCell(s, r, c))) continue;
            p.Board.Take(solver::CellOf(r, c));
            p.Atoms.push_back(solver::CellOf(r, c));
        }
    }
    return p;
}

// Every position met along the stored solutions of the shipped levels.
const std::vector<Position>& Positions() {
    static const std::vector<Position> positions = [] {
        std::vector<Position> all;
        const tools::LevelFileContents file = tools::ReadLevelFile(VELMOR_LEVEL_FILE);
        const solver::StoredSolutions stored = solver::ReadSolutions(VELMOR_SOLUTIONS_FILE);
        for (const auto& [level, moves] : stored.Moves) {
            if (level < 1 || static_cast<std::size_t>(level) > file.Levels.size()) continue;
            const game::LevelLayout& layout = file.Levels[level - 1];
            const solver::Problem pb = solver::PrepareProblem(layout);
            game::GameState s = solver::StateOfLevel(layout);
            all.push_back(Pack(pb, s));
            for (const game::Move& m : moves) {
                game::PlayMove(s, m);
                all.push_back(Pack(pb, s));
            }
        }
        return all;
    }();
    return positions;
}

// Every move of every position: each atom sent in each direction, its stop found by the game's
// slide (true) or the masks (false).
template <bool kGameSlide>
void BM_MoveGeneration(benchmark::State& state) {
    const auto& positions = Positions();
    if (positions.empty()) {
        state.SkipWithError("no stored solutions");
        return;
    }
    std::int64_t moves = 0;
    for (auto _ : state) {
        int sum = 0;
        for (const Position& p : positions) {
            for (int from : p.Atoms) {
                for (int dir = 0; dir < 4; ++dir) sum += solver::SlideStop<kGameSlide>(p.Board, from, dir);
            }
            moves += static_cast<std::int64_t>(p.Atoms.size()) * 4;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(moves);
}
BENCHMARK_TEMPLATE(BM_MoveGeneration, true)->Name("BM_MoveGeneration/game_slide");
BENCHMARK_TEMPLATE(BM_MoveGeneration, false)->Name("BM_MoveGeneration/packed_masks");

}  // namespace
