// Hints from the solver's search.
#include "solver/hint.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "solver/ida_search.h"
#include "solver/lower_bound.h"
#include "solver/problem.h"

namespace velmor::solver {

std::vector<game::Move> LegalMoves(const game::GameState& position) {
    std::vector<game::Move> moves;
    for (int r = 1; r <= position.BoardRows; ++r) {
        for (int c = 1; c <= position.BoardWidth; ++c) {
            for (game::Direction dir : game::kDirections) {
                game::GameState next = position;
                if (game::PlayMove(next, game::Move{{r, c}, dir})) moves.push_back(game::Move{{r, c}, dir});
            }
        }
    }
    return moves;
}

namespace {

// A search of every position reachable from the problem's start, nearest first, up to `limit`
// positions: on a level with few atoms or few ways to move it sees the whole space at once, and
// so proves what IDA* cannot, that the molecule can no longer be built (IDA* only ever raises its
// bound). Breadth first, the first finished position it meets is one of the fewest moves.
struct Sweep {
    bool Complete = false;  // every reachable position was seen
    bool Found = false;
    std::vector<game::Move> Path;
    std::uint64_t Positions = 0;
};

Sweep SweepPositions(const Problem& pb, const PlacementTable& table, std::uint64_t limit,
                     const std::atomic<bool>* stop) {
    using Cells = std::array<std::uint8_t, kMaxAtoms>;
    struct Node {
        Cells At;
        int Parent;
        game::Move Move;
    };
    const auto hashOf = [&pb](const Cells& cells) {
        std::uint64_t h = 0;
        for (int i = 0; i < pb.AtomCount; ++i) h ^= pb.Zobrist[pb.AtomKind[i]][cells[i]];
        return h;
    };
    Sweep sweep;
    std::vector<Node> nodes{{pb.StartCell, -1, {}}};
    std::unordered_set<std::uint64_t> seen{hashOf(pb.StartCell)};
    for (std::size_t at = 0; at < nodes.size(); ++at) {
        if (++sweep.Positions > limit || (stop != nullptr && stop->load(std::memory_order_relaxed))) return sweep;
        const Cells cells = nodes[at].At;
        const int h = table.Bound(cells.data());
        if (h >= kUnreachable) continue;
        if (h == 0 && IsGoal(pb, cells.data())) {
            sweep.Complete = sweep.Found = true;
            for (int i = static_cast<int>(at); nodes[i].Parent >= 0; i = nodes[i].Parent)
                sweep.Path.push_back(nodes[i].Move);
            std::reverse(sweep.Path.begin(), sweep.Path.end());
            return sweep;
        }
        PackedBoard board = pb.Walls;
        for (int i = 0; i < pb.AtomCount; ++i) board.Take(cells[i]);
        for (int i = 0; i < pb.AtomCount; ++i) {
            for (int dir = 0; dir < 4; ++dir) {
                const int to = board.SlideStop(cells[i], dir);
                if (to == cells[i]) continue;
                Cells child = cells;
                child[i] = static_cast<std::uint8_t>(to);
                if (!seen.insert(hashOf(child)).second) continue;
                nodes.push_back({child, static_cast<int>(at), MoveOf(cells[i], dir)});
            }
        }
    }
    sweep.Complete = true;
    return sweep;
}

}  // namespace

struct HintEngine::Impl {
    explicit Impl(const game::LevelLayout& level)
        : Level(level), Pb(PrepareProblem(level)), Table(WithPairTables(Pb)), Judge(Pb, Table) {}
    static PlacementTable WithPairTables(const Problem& pb) {
        PlacementTable table(pb);
        table.BuildPairTables();
        return table;
    }
    game::LevelLayout Level;
    // The search starts from the problem's start, so each hint puts its position there; the
    // tables and the judge's answers depend only on the walls and the molecule, which every
    // position of the level shares.
    Problem Pb;
    PlacementTable Table;
    ChildJudge<false> Judge;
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
    if (pb.PlacementCount == 0 || NoPlacementCanBeFinished(pb, cells.data())) {
        hint.Status = HintStatus::NoWay;
        return hint;
    }
    const Sweep sweep = SweepPositions(pb, impl_->Table, budget.SweepPositions, stop);
    if (sweep.Complete) {
        hint.Status = sweep.Found ? HintStatus::Proven : HintStatus::NoWay;
        hint.Path = sweep.Path;
        hint.Moves = static_cast<int>(sweep.Path.size());
        if (!hint.Path.empty()) hint.First = hint.Path.front();
        hint.Positions = sweep.Positions;
        hint.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        return hint;
    }
    SolveOptions options;
    options.NodeLimit = budget.Positions;
    options.SecondsLimit = budget.Seconds;
    options.Stop = stop;
    IdaSearch<false> search(pb, impl_->Table, impl_->Judge, options);
    const SolveResult result = search.Run();
    hint.Positions = sweep.Positions + result.Nodes;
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
