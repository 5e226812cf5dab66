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
#include "solver/lower_bound.h"
#include "solver/packed_board.h"
#include "solver/problem.h"
#include "solver/search_position.h"
#include "solver/transposition_table.h"

namespace velmor::solver {
namespace {

using game::GameState;

game::Move MoveOf(int cell, int dir) { return game::Move{{RowOf(cell), ColOf(cell)}, game::kDirections[dir]}; }

// IDA*: depth-first searches with a rising bound on moves made plus the lower bound. The
// transposition table remembers for each position the best lower bound on its remaining moves
// that a finished search below it has proven, so that no position is searched twice within a
// round and later rounds start from the stronger bound. The judge says which moves of a
// position are worth playing; the position plays them and takes them back.
template <bool kGameSlide>
class IdaSearch {
public:
    IdaSearch(const Problem& pb, const SolveOptions& options)
        : pb_(pb),
          options_(options),
          maxMoves_(std::min(options.MaxMoves, kMovesMax)),
          table_(WithPairTables(pb, options)),
          position_(pb, table_, maxMoves_ + 2),
          tt_(kFirstTableBits, options.TableBits),
          judge_(pb, table_) {}

    SolveResult Run() {
        SolveResult result;
        if (pb_.PlacementCount == 0 || NoPlacementCanBeFinished(pb_, position_.Cells())) {
            result.Status = SolveStatus::Unsolvable;
            return result;
        }
        bound_ = position_.Bound();
        while (true) {
            result.LowerBound = bound_;
            if (bound_ > maxMoves_) {
                result.Status = SolveStatus::GaveUp;
                break;
            }
            path_.clear();
            const int found = Search(0, position_.Bound(), LastMove{});
            if (found == kFound) {
                result.Status = SolveStatus::Solved;
                result.Moves = path_;
                result.LowerBound = static_cast<int>(path_.size());
                break;
            }
            if (found == kLimit) {
                result.Status = SolveStatus::GaveUp;
                break;
            }
            // The search proved that no solution is shorter than `found` moves.
            bound_ = found;
        }
        result.Nodes = nodes_;
        return result;
    }

private:
    // The most moves any search goes to, well below kUnreachable.
    static constexpr int kMovesMax = 250;
    static_assert(kMovesMax + 2 < kUnreachable, "a bound of kUnreachable is past every round");
    // The table starts small, so that the many easy levels do not pay for clearing a large one.
    static constexpr int kFirstTableBits = 16;
    static constexpr int kFound = -1;
    static constexpr int kLimit = -2;

    static PlacementTable WithPairTables(const Problem& pb, const SolveOptions& options) {
        PlacementTable table(pb);
        if (options.PairTables) table.BuildPairTables();
        return table;
    }

    // Returns kFound (path_ holds the moves), kLimit, or a proven lower bound on the moves still
    // needed from this position, larger than the round's bound allows.
    int Search(int g, int h, const LastMove& last) {
        ++nodes_;
        if (options_.NodeLimit != 0 && nodes_ > options_.NodeLimit) return kLimit;
        tt_.GrowFor(nodes_);
        if (h == 0 && IsGoal(pb_, position_.Cells())) return kFound;
        const int room = bound_ - g;
        const int known = std::max(h, tt_.Known(position_.Hash()));
        if (known > room) return known;
        // While this position is being searched, meeting it again deeper down is a detour.
        tt_.Store(position_.Hash(), room + 1);

        // The least bound on the remaining moves of the children: where the judge looks at
        // children before they are played, those it leaves out need more than the round allows.
        int best = room - h <= 1 ? room + 1 : kUnreachable;
        std::array<Child, kChildrenMax> children;
        const int childCount = judge_.Children(position_, room, h, last, tt_, children.data(), best);
        for (int ci = 0; ci < childCount; ++ci) {
            const Child& child = children[ci];
            const int childKnown = tt_.Known(child.Hash);
            if (1 + childKnown > room) {
                best = std::min(best, 1 + childKnown);
                continue;
            }
            const int from = position_.Cell(child.Atom);
            position_.Play(child.Atom, child.To, child.Hash);
            path_.push_back(MoveOf(from, child.Dir));
            const int result = Search(g + 1, position_.Bound(), LastMove{child.Atom, from, child.To, child.Dir});
            if (result == kFound) return kFound;
            path_.pop_back();
            position_.Undo();
            if (result == kLimit) return kLimit;
            best = std::min(best, 1 + result);
        }
        tt_.Store(position_.Hash(), best);
        return best;
    }

    const Problem& pb_;
    const SolveOptions& options_;
    const int maxMoves_;
    PlacementTable table_;
    SearchPosition position_;
    TranspositionTable tt_;
    ChildJudge<kGameSlide> judge_;
    std::vector<game::Move> path_;
    int bound_ = 0;
    std::uint64_t nodes_ = 0;
};

// A*: best-first on moves made plus the lower bound, with every position kept. With a weight
// above 1 the bound counts that many times over, which reaches a finished position sooner on long
// levels, at the price of its proof: the first finished position taken is returned as found.
SolveResult RunAStar(const Problem& pb, const SolveOptions& options) {
    SolveResult result;
    const PlacementTable table(pb);
    using Cells = std::array<std::uint8_t, kMaxAtoms>;
    struct Node {
        Cells Pos;
        int G;
        int Parent;
        game::Move Move;
    };
    const auto hashOf = [&pb](const Cells& cells) {
        std::uint64_t h = 0;
        for (int i = 0; i < pb.AtomCount; ++i)
            h ^= pb.Zobrist[pb.AtomKind[static_cast<std::size_t>(i)]][cells[static_cast<std::size_t>(i)]];
        return h;
    };
    std::vector<Node> nodes;
    std::unordered_map<std::uint64_t, int> bestG;
    // Priorities are kept in quarters of a move so that weights such as 1.5 stay exact.
    const bool weighted = options.Weight > 1.0;
    const int weightQuarters = weighted ? static_cast<int>(options.Weight * 4.0 + 0.5) : 4;
    const auto priority = [weightQuarters](int g, int h) { return 4 * g + weightQuarters * h; };
    using Item = std::tuple<int, int, int>;  // priority, -g, node index
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    if (pb.PlacementCount == 0 || NoPlacementCanBeFinished(pb, pb.StartCell.data())) {
        result.Status = SolveStatus::Unsolvable;
        return result;
    }
    nodes.push_back({pb.StartCell, 0, -1, {}});
    bestG[hashOf(pb.StartCell)] = 0;
    const int startBound = table.Bound(pb.StartCell.data());
    open.push({priority(0, startBound), 0, 0});
    result.LowerBound = startBound;
    bool tooLong = false;  // a weighted search passed over positions beyond the move limit
    while (!open.empty()) {
        const auto [f, negG, index] = open.top();
        open.pop();
        const Node node = nodes[static_cast<std::size_t>(index)];
        // Only the unweighted order proves that no shorter solution is left.
        if (!weighted) result.LowerBound = f / 4;
        if (!weighted && f / 4 > options.MaxMoves) break;
        if (weighted && node.G > options.MaxMoves) {
            tooLong = true;
            continue;
        }
        if (bestG[hashOf(node.Pos)] < node.G) continue;
        ++result.Nodes;
        if (options.NodeLimit != 0 && result.Nodes > options.NodeLimit) return result;
        if ((weighted || f == 4 * node.G) && IsGoal(pb, node.Pos.data())) {
            for (int at = index; nodes[static_cast<std::size_t>(at)].Parent >= 0;
                 at = nodes[static_cast<std::size_t>(at)].Parent) {
                result.Moves.push_back(nodes[static_cast<std::size_t>(at)].Move);
            }
            std::reverse(result.Moves.begin(), result.Moves.end());
            result.Status = weighted ? SolveStatus::Found : SolveStatus::Solved;
            return result;
        }
        PackedBoard board = pb.Walls;
        for (int i = 0; i < pb.AtomCount; ++i) board.Take(node.Pos[static_cast<std::size_t>(i)]);
        for (int i = 0; i < pb.AtomCount; ++i) {
            const int from = node.Pos[static_cast<std::size_t>(i)];
            for (int dir = 0; dir < 4; ++dir) {
                const int to = options.GameSlide
                                   ? game::Slide(PackedSlideBoard{board}, from, game::kDirections[dir]).Stop
                                   : board.SlideStop(from, dir);
                if (to == from) continue;
                Cells child = node.Pos;
                child[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(to);
                const std::uint64_t hash = hashOf(child);
                const int g = node.G + 1;
                const auto it = bestG.find(hash);
                if (it != bestG.end() && it->second <= g) continue;
                bestG[hash] = g;
                const int h = table.Bound(child.data());
                if (h >= kUnreachable) continue;
                nodes.push_back({child, g, index, MoveOf(from, dir)});
                open.push({priority(g, h), -g, static_cast<int>(nodes.size() - 1)});
            }
        }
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
    // The atoms of the position by kind, in the problem's slots.
    std::array<std::uint8_t, kMaxAtoms> cells{};
    std::vector<int> filled(static_cast<std::size_t>(pb.KindCount), 0);
    for (int r = 1; r <= position.BoardRows && r <= kStride; ++r) {
        for (int c = 1; c <= position.BoardWidth && c <= kStride; ++c) {
            const std::uint8_t code = game::BoardCell(position, r, c);
            if (!game::IsAtom(code)) continue;
            const auto k = std::find(pb.KindCode.begin(), pb.KindCode.end(), code) - pb.KindCode.begin();
            if (k == static_cast<std::ptrdiff_t>(pb.KindCode.size())) return kUnreachable;
            int& n = filled[static_cast<std::size_t>(k)];
            if (n == pb.KindSize[static_cast<std::size_t>(k)]) return kUnreachable;
            cells[static_cast<std::size_t>(pb.KindFirst[static_cast<std::size_t>(k)] + n++)] =
                static_cast<std::uint8_t>(CellOf(r, c));
        }
    }
    if (pb.PlacementCount == 0 || NoPlacementCanBeFinished(pb, cells.data())) return kUnreachable;
    return impl_->Table.Bound(cells.data());
}

SolveResult SolveLevel(const game::LevelLayout& level, const SolveOptions& options) {
    const auto begin = std::chrono::steady_clock::now();
    const Problem pb = PrepareProblem(level);
    SolveResult result;
    if (options.AStar || options.Weight > 1.0) {
        result = RunAStar(pb, options);
    } else if (options.GameSlide) {
        IdaSearch<true> search(pb, options);
        result = search.Run();
    } else {
        IdaSearch<false> search(pb, options);
        result = search.Run();
    }
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return result;
}

}  // namespace velmor::solver
