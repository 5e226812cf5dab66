// The optimal solver: IDA* with a transposition table (or A*) over slide moves.
#include "solver/solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <queue>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>

#include "game/match.h"
#include "solver/child_judge.h"
#include "solver/ida_search.h"
#include "solver/lower_bound.h"
#include "solver/packed_board.h"
#include "solver/problem.h"
#include "solver/search_position.h"
#include "solver/transposition_table.h"

namespace velmor::solver {
namespace {

using game::GameState;

// The positions an A* search has met: each with its atoms, the moves to it and the move from the
// position it was reached from, and for each position by hash the fewest moves it was reached in.
class AStarPositions {
public:
    using Cells = std::array<std::uint8_t, kMaxAtoms>;
    struct Node {
        Cells Pos;
        int G;
        int Parent;
        game::Move Move;
    };

    explicit AStarPositions(const Problem& pb) : pb_(pb) {}

    const Node& operator[](int index) const { return nodes_[index]; }
    int Size() const { return static_cast<int>(nodes_.size()); }

    std::uint64_t HashOf(const Cells& cells) const {
        std::uint64_t h = 0;
        for (int i = 0; i < pb_.AtomCount; ++i) h ^= pb_.Zobrist[pb_.AtomKind[i]][cells[i]];
        return h;
    }
    // Whether a position was reached in no more than g moves before.
    bool ReachedWithin(std::uint64_t hash, int g) const {
        const auto it = bestG_.find(hash);
        return it != bestG_.end() && it->second <= g;
    }
    // Whether a shorter way to the node's position has been found since it was added.
    bool Outdated(const Node& node) { return bestG_[HashOf(node.Pos)] < node.G; }
    // Notes that a position has been reached in g moves.
    void Reach(std::uint64_t hash, int g) { bestG_[hash] = g; }
    // Keeps a position reached in g moves, to be expanded later, and returns its index.
    int Add(const Cells& cells, int g, int parent, game::Move move) {
        nodes_.push_back({cells, g, parent, move});
        return Size() - 1;
    }
    // The moves from the start to the node.
    std::vector<game::Move> PathTo(int index) const {
        std::vector<game::Move> moves;
        for (int at = index; nodes_[at].Parent >= 0; at = nodes_[at].Parent) moves.push_back(nodes_[at].Move);
        std::reverse(moves.begin(), moves.end());
        return moves;
    }

private:
    const Problem& pb_;
    std::vector<Node> nodes_;
    std::unordered_map<std::uint64_t, int> bestG_;
};

// Calls visit(atom, from, direction, to) for every slide of the atoms on `cells` that moves.
template <typename Visit>
void ForEachSlide(const Problem& pb, const std::uint8_t* cells, bool gameSlide, Visit visit) {
    PackedBoard board = pb.Walls;
    for (int i = 0; i < pb.AtomCount; ++i) board.Take(cells[i]);
    for (int i = 0; i < pb.AtomCount; ++i) {
        const int from = cells[i];
        for (int dir = 0; dir < 4; ++dir) {
            const int to = gameSlide ? game::Slide(PackedSlideBoard{board}, from, game::kDirections[dir]).Stop
                                     : board.SlideStop(from, dir);
            if (to != from) visit(i, from, dir, to);
        }
    }
}

// A*: best-first on moves made plus the lower bound, with every position kept. With a weight
// above 1 the bound counts that many times over, which reaches a finished position sooner on long
// levels, at the price of its proof: the first finished position taken is returned as found.
SolveResult RunAStar(const Problem& pb, const SolveOptions& options) {
    SolveResult result;
    if (pb.PlacementCount == 0 || NoPlacementCanBeFinished(pb, pb.StartCell.data())) {
        result.Status = SolveStatus::Unsolvable;
        return result;
    }
    const PlacementTable table(pb);
    AStarPositions positions(pb);
    // Priorities are kept in quarters of a move so that weights such as 1.5 stay exact.
    const bool weighted = options.Weight > 1.0;
    const int weightQuarters = weighted ? static_cast<int>(options.Weight * 4.0 + 0.5) : 4;
    const auto priority = [weightQuarters](int g, int h) { return 4 * g + weightQuarters * h; };
    using Item = std::tuple<int, int, int>;  // priority, -g, node index
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    positions.Add(pb.StartCell, 0, -1, {});
    positions.Reach(positions.HashOf(pb.StartCell), 0);
    const int startBound = table.Bound(pb.StartCell.data());
    open.push({priority(0, startBound), 0, 0});
    result.LowerBound = startBound;
    bool tooLong = false;  // a weighted search passed over positions beyond the move limit
    while (!open.empty()) {
        const auto [f, negG, index] = open.top();
        open.pop();
        const AStarPositions::Node node = positions[index];
        // Only the unweighted order proves that no shorter solution is left.
        if (!weighted) result.LowerBound = f / 4;
        if (!weighted && f / 4 > options.MaxMoves) break;
        if (weighted && node.G > options.MaxMoves) {
            tooLong = true;
            continue;
        }
        if (positions.Outdated(node)) continue;
        ++result.Nodes;
        if (options.NodeLimit != 0 && result.Nodes > options.NodeLimit) return result;
        if ((weighted || f == 4 * node.G) && IsGoal(pb, node.Pos.data())) {
            result.Moves = positions.PathTo(index);
            result.Status = weighted ? SolveStatus::Found : SolveStatus::Solved;
            return result;
        }
        // A lambda may not capture a structured binding in every compiler the build supports.
        const auto parent = index;
        ForEachSlide(pb, node.Pos.data(), options.GameSlide, [&](int atom, int from, int dir, int to) {
            AStarPositions::Cells child = node.Pos;
            child[atom] = static_cast<std::uint8_t>(to);
            const std::uint64_t hash = positions.HashOf(child);
            const int g = node.G + 1;
            if (positions.ReachedWithin(hash, g)) return;
            positions.Reach(hash, g);
            const int h = table.Bound(child.data());
            if (h >= kUnreachable) return;
            open.push({priority(g, h), -g, positions.Add(child, g, parent, MoveOf(from, dir))});
        });
    }
    // An exhausted weighted search has still seen every reachable position, unless it passed
    // over some beyond the move limit.
    if (open.empty() && !tooLong) result.Status = SolveStatus::Unsolvable;
    return result;
}

}  // namespace

GameState StateOfLevel(const game::LevelLayout& level) {
    GameState state;
    game::SetInitialValues(state);
    state.Level = 1;
    game::StoreLevel(state, level);
    return state;
}

struct BoundProbe::Impl {
    Impl(const game::LevelLayout& level, bool pairTables) : Pb(PrepareProblem(level)), Table(Pb) {
        if (pairTables) Table.BuildPairTables();
    }
    Problem Pb;
    PlacementTable Table;
};

BoundProbe::BoundProbe(const game::LevelLayout& level, bool pairTables)
    : impl_(std::make_unique<Impl>(level, pairTables)) {}
BoundProbe::~BoundProbe() = default;

int BoundProbe::Of(const GameState& position) const {
    const Problem& pb = impl_->Pb;
    std::array<std::uint8_t, kMaxAtoms> cells{};
    if (!CellsOfPosition(pb, position, cells)) return kUnreachable;
    if (pb.PlacementCount == 0 || NoPlacementCanBeFinished(pb, cells.data())) return kUnreachable;
    return impl_->Table.Bound(cells.data());
}

SolveResult SolveLevel(const game::LevelLayout& level, const SolveOptions& options) {
    const auto begin = std::chrono::steady_clock::now();
    const Problem pb = PrepareProblem(level);
    SolveResult result;
    if (options.AStar || options.Weight > 1.0) {
        result = RunAStar(pb, options);
    } else {
        PlacementTable table(pb);
        if (options.PairTables) table.BuildPairTables();
        if (options.GameSlide) {
            ChildJudge<true> judge(pb, table);
            IdaSearch<true> search(pb, table, judge, options);
            result = search.Run();
        } else {
            ChildJudge<false> judge(pb, table);
            IdaSearch<false> search(pb, table, judge, options);
            result = search.Run();
        }
    }
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return result;
}

}  // namespace velmor::solver
