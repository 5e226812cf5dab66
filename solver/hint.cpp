// Hints from the solver's search.
#include "solver/hint.h"

#include <chrono>

#include "solver/ida_search.h"
#include "solver/lower_bound.h"
#include "solver/problem.h"

namespace velmor::solver {

game::LevelLayout LayoutOfState(const game::GameState& state) {
    game::LevelLayout level;
    for (int r = 1; r <= state.BoardRows; ++r) {
        std::string row;
        for (int c = 1; c <= state.BoardWidth; ++c) row += static_cast<char>(game::BoardCell(state, r, c));
        level.BoardLines.push_back(row);
    }
    for (int r = 1; r <= state.MoleculeRows; ++r) {
        std::string row;
        for (int c = 1; c <= state.MoleculeWidth; ++c) row += static_cast<char>(game::MoleculeCell(state, r, c));
        level.MoleculeLines.push_back(row);
    }
    level.BoardClosed = true;
    return level;
}

struct HintEngine::Impl {
    explicit Impl(const game::LevelLayout& level) : Level(level), Pb(PrepareProblem(level)), Table(Pb) {
        Table.BuildPairTables();
    }
    game::LevelLayout Level;
    // The search starts from the problem's start, so each hint puts its position there; the
    // tables depend only on the walls and the molecule, which every position of the level shares.
    Problem Pb;
    PlacementTable Table;
};

HintEngine::HintEngine(const game::LevelLayout& level) : impl_(std::make_unique<Impl>(level)) {}
HintEngine::~HintEngine() = default;

const game::LevelLayout& HintEngine::Level() const { return impl_->Level; }

Hint HintEngine::For(const game::GameState& position, const HintBudget& budget, const std::atomic<bool>* stop) {
    const auto begin = std::chrono::steady_clock::now();
    Problem& pb = impl_->Pb;
    Hint hint;
    std::array<std::uint8_t, kMaxAtoms> cells{};
    if (!SameWalls(pb, position) || !CellsOfPosition(pb, position, cells)) {
        hint.Status = HintStatus::NotThisLevel;
        return hint;
    }
    pb.Start = position;
    pb.StartCell = cells;
    SolveOptions options;
    options.NodeLimit = budget.Positions;
    options.SecondsLimit = budget.Seconds;
    options.Stop = stop;
    IdaSearch<false> search(pb, impl_->Table, options);
    const SolveResult result = search.Run();
    hint.Positions = result.Nodes;
    hint.Moves = result.LowerBound;
    switch (result.Status) {
        case SolveStatus::Solved:
            hint.Status = HintStatus::Proven;
            hint.Path = result.Moves;
            if (!hint.Path.empty()) hint.First = hint.Path.front();
            break;
        case SolveStatus::Unsolvable: hint.Status = HintStatus::NoWay; break;
        default:
            hint.Status = HintStatus::NotProven;
            hint.First = search.BestFirstMove();
            break;
    }
    hint.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return hint;
}

}  // namespace velmor::solver
