// Hints from the solver's search.
#include "solver/hint.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "solver/ida_search.h"
#include "solver/lower_bound.h"
#include "solver/problem.h"
#ifndef __EMSCRIPTEN__
#include "solver/shared_search.h"
#endif

namespace velmor::solver {

int DefaultHintThreads() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    constexpr int kHintThreadsMax = 4;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kHintThreadsMax);
#endif
}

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
    // The shortest way it saw onto a known optimal solution and on along it: a way to the goal,
    // perhaps not the shortest (Upper empty when it met none).
    std::vector<game::Move> Upper;
};

using Cells = std::array<std::uint8_t, kMaxAtoms>;

// A shortest way to the goal from some position of the level (an optimal solution from the
// level's start, or the way a proven hint found): the positions it passes through (each kind's
// cells in order, as CellsOfPosition gives them), found by their hashes, and its moves. Every
// position on it needs exactly the rest of it: a shorter way from there would shorten the whole.
struct KnownWay {
    std::vector<Cells> Passed;
    std::unordered_map<std::uint64_t, int> ByHash;
    std::vector<game::Move> Moves;
};

std::uint64_t HashOfCells(const Problem& pb, const Cells& cells) {
    std::uint64_t h = 0;
    for (int i = 0; i < pb.AtomCount; ++i) h ^= pb.Zobrist[pb.AtomKind[i]][cells[i]];
    return h;
}

// Where `cells` (by slot, each kind's atoms in any order) stand on the known way: the number of
// its moves that reach them, or -1.
int OnKnownWay(const Problem& pb, const KnownWay& known, Cells cells) {
    const auto at = known.ByHash.find(HashOfCells(pb, cells));
    if (at == known.ByHash.end()) return -1;
    for (int k = 0; k < pb.KindCount; ++k)
        std::sort(cells.begin() + pb.KindFirst[k], cells.begin() + pb.KindFirst[k] + pb.KindSize[k]);
    return cells == known.Passed[at->second] ? at->second : -1;
}

Sweep SweepPositions(const Problem& pb, const PlacementTable& table, std::uint64_t limit,
                     const std::vector<const KnownWay*>& ways, const std::atomic<bool>* stop) {
    struct Node {
        Cells At;
        int Parent;
        game::Move Move;
        int Depth;
    };
    const auto hashOf = [&pb](const Cells& cells) { return HashOfCells(pb, cells); };
    Sweep sweep;
    std::vector<Node> nodes{{pb.StartCell, -1, {}, 0}};
    const auto wayTo = [&](int node) {
        std::vector<game::Move> way;
        for (int i = node; nodes[i].Parent >= 0; i = nodes[i].Parent) way.push_back(nodes[i].Move);
        std::reverse(way.begin(), way.end());
        return way;
    };
    int upper = kUnreachable;
    std::unordered_set<std::uint64_t> seen{hashOf(pb.StartCell)};
    for (std::size_t at = 0; at < nodes.size(); ++at) {
        if (++sweep.Positions > limit || (stop != nullptr && stop->load(std::memory_order_relaxed))) return sweep;
        const Cells cells = nodes[at].At;
        const int h = table.Bound(cells.data());
        if (h >= kUnreachable) continue;
        if (h == 0 && IsGoal(pb, cells.data())) {
            sweep.Complete = sweep.Found = true;
            sweep.Path = wayTo(static_cast<int>(at));
            return sweep;
        }
        for (const KnownWay* known : ways) {
            const int on = OnKnownWay(pb, *known, cells);
            const int length = on < 0 ? kUnreachable : nodes[at].Depth + static_cast<int>(known->Moves.size()) - on;
            if (length < upper) {
                upper = length;
                sweep.Upper = wayTo(static_cast<int>(at));
                sweep.Upper.insert(sweep.Upper.end(), known->Moves.begin() + on, known->Moves.end());
            }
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
                nodes.push_back({child, static_cast<int>(at), MoveOf(cells[i], dir), nodes[at].Depth + 1});
            }
        }
    }
    sweep.Complete = true;
    return sweep;
}

#ifndef __EMSCRIPTEN__
// Every position reachable from the problem's start, visited until one finishes the molecule:
// when none does, the molecule can no longer be built, which no search with a rising bound can
// show. For levels of up to eight atoms, whose positions are kept exactly, as eight cell
// numbers in one 64-bit word (each kind's cells in order, so that alike atoms give one key),
// and up to kWholeSweepMax positions, which caps its memory at about 100 MB.
enum class Reach { Finishes, NoWay, TooMany, Stopped };
constexpr int kWholeSweepAtomsMax = 8;
constexpr std::size_t kWholeSweepMax = std::size_t{1} << 22;

Reach SweepWhole(const Problem& pb, const PlacementTable& table, const std::atomic<bool>& stop,
                 const std::atomic<bool>* alsoStop) {
    const int n = pb.AtomCount;
    const auto keyOf = [&](std::array<std::uint8_t, kMaxAtoms> cells) {
        for (int k = 0; k < pb.KindCount; ++k)
            std::sort(cells.begin() + pb.KindFirst[k], cells.begin() + pb.KindFirst[k] + pb.KindSize[k]);
        std::uint64_t key = 0;
        for (int i = 0; i < n; ++i) key = key << 8 | cells[i];
        return key;
    };
    // Open addressing over at least twice as many places as positions, grown as they come (most
    // sweeps end soon, when the search on the other threads finishes); no key is 0, since cell 0
    // is outside every board.
    int setBits = 12;
    std::vector<std::uint64_t> seen(std::size_t{1} << setBits, 0);
    const auto place = [&](std::uint64_t key) {
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - setBits));
        while (seen[at] != 0 && seen[at] != key) at = (at + 1) & (seen.size() - 1);
        return at;
    };
    std::size_t count = 0;
    const auto insert = [&](std::uint64_t key) {
        std::size_t at = place(key);
        if (seen[at] == key) return false;
        if (2 * (count + 1) > seen.size()) {
            std::vector<std::uint64_t> old(std::size_t{2} << setBits, 0);
            old.swap(seen);
            ++setBits;
            for (const std::uint64_t k : old)
                if (k != 0) seen[place(k)] = k;
            at = place(key);
        }
        seen[at] = key;
        ++count;
        return true;
    };
    std::vector<std::uint64_t> open{keyOf(pb.StartCell)};
    insert(open.back());
    std::array<std::uint8_t, kMaxAtoms> cells{};
    for (std::uint64_t taken = 1; !open.empty(); ++taken) {
        if ((taken & 1023) == 0 && (stop.load(std::memory_order_relaxed) ||
                                    (alsoStop != nullptr && alsoStop->load(std::memory_order_relaxed))))
            return Reach::Stopped;
        const std::uint64_t key = open.back();
        open.pop_back();
        for (int i = 0; i < n; ++i) cells[i] = static_cast<std::uint8_t>(key >> (8 * (n - 1 - i)));
        // The bound sees positions from which no placement can be finished at all.
        if (table.Bound(cells.data()) >= kUnreachable) continue;
        if (IsGoal(pb, cells.data())) return Reach::Finishes;
        PackedBoard board = pb.Walls;
        for (int i = 0; i < n; ++i) board.Take(cells[i]);
        for (int i = 0; i < n; ++i) {
            for (int dir = 0; dir < 4; ++dir) {
                const int to = board.SlideStop(cells[i], dir);
                if (to == cells[i]) continue;
                std::array<std::uint8_t, kMaxAtoms> child = cells;
                child[i] = static_cast<std::uint8_t>(to);
                const std::uint64_t childKey = keyOf(child);
                if (!insert(childKey)) continue;
                if (count > kWholeSweepMax) return Reach::TooMany;
                open.push_back(childKey);
            }
        }
    }
    return Reach::NoWay;
}
#endif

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
    // The judges of the other threads of a search on several: each keeps tables of its own as it
    // goes, which later hints of the level find filled.
    std::vector<std::unique_ptr<ChildJudge<false>>> MoreJudges;
    // An optimal solution from the start, when the engine was given one, and the ways of the
    // latest proven hints it was told to keep, newest last.
    KnownWay Known;
    std::deque<KnownWay> Kept;
    static constexpr std::size_t kKeptMax = 16;

    // The way `moves` from `position` as a known way, empty when it does not finish the molecule
    // with exactly its last move.
    KnownWay WayFrom(game::GameState position, const std::vector<game::Move>& moves) const {
        KnownWay way;
        std::vector<Cells> passed(1);
        if (!SameWalls(Pb, position) || !CellsOfPosition(Pb, position, passed[0])) return way;
        for (const game::Move& move : moves) {
            // A way that finishes the molecule before its last move is not the shortest.
            if (IsGoal(Pb, passed.back().data()) || !game::PlayMove(position, move)) return way;
            passed.emplace_back();
            if (!CellsOfPosition(Pb, position, passed.back())) return way;
        }
        if (!IsGoal(Pb, passed.back().data())) return way;
        for (std::size_t i = 0; i < passed.size(); ++i)
            way.ByHash.emplace(HashOfCells(Pb, passed[i]), static_cast<int>(i));
        way.Passed = std::move(passed);
        way.Moves = moves;
        return way;
    }

    void KnowSolution(const std::vector<game::Move>& moves) {
        Known = moves.empty() ? KnownWay{} : WayFrom(StateOfLevel(Level), moves);
    }

    std::vector<const KnownWay*> Ways() const {
        std::vector<const KnownWay*> ways;
        if (!Known.Passed.empty()) ways.push_back(&Known);
        for (auto way = Kept.rbegin(); way != Kept.rend(); ++way) ways.push_back(&*way);
        return ways;
    }
};

HintEngine::HintEngine(const game::LevelLayout& level) : impl_(std::make_unique<Impl>(level)) {}
HintEngine::HintEngine(const game::LevelLayout& level, const std::vector<game::Move>& optimalSolution)
    : impl_(std::make_unique<Impl>(level)) {
    impl_->KnowSolution(optimalSolution);
}
HintEngine::~HintEngine() = default;

const game::LevelLayout& HintEngine::Level() const { return impl_->Level; }

void HintEngine::KnowOptimalSolution(const std::vector<game::Move>& optimalSolution) {
    impl_->KnowSolution(optimalSolution);
}

const std::vector<game::Move>& HintEngine::OptimalSolution() const { return impl_->Known.Moves; }

void HintEngine::Keep(const game::GameState& position, const Hint& hint) {
    if (hint.Status != HintStatus::Proven || hint.Path.empty()) return;
    KnownWay way = impl_->WayFrom(position, hint.Path);
    if (way.Passed.empty()) return;
    impl_->Kept.push_back(std::move(way));
    if (impl_->Kept.size() > Impl::kKeptMax) impl_->Kept.pop_front();
}

Hint HintEngine::For(const game::GameState& position, const HintBudget& budget, const std::atomic<bool>* stop) {
    const auto begin = std::chrono::steady_clock::now();
    Problem& pb = impl_->Pb;
    Hint hint;
    std::array<std::uint8_t, kMaxAtoms> cells{};
    if (!SameWalls(pb, position) || !CellsOfPosition(pb, position, cells)) {
        hint.Status = HintStatus::NotThisLevel;
        return hint;
    }
    // On the optimal solution the level is known by, the rest of it is the answer: no way is
    // shorter, or the whole solution would not be optimal.
    const std::vector<const KnownWay*> ways = impl_->Ways();
    for (const KnownWay* known : ways) {
        if (const int on = OnKnownWay(pb, *known, cells); on >= 0) {
            hint.Status = HintStatus::Proven;
            hint.Path.assign(known->Moves.begin() + on, known->Moves.end());
            hint.Moves = static_cast<int>(hint.Path.size());
            if (!hint.Path.empty()) hint.First = hint.Path.front();
            hint.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            return hint;
        }
    }
    pb.Start = position;
    pb.StartCell = cells;
    if (pb.PlacementCount == 0 || NoPlacementCanBeFinished(pb, cells.data())) {
        hint.Status = HintStatus::NoWay;
        return hint;
    }
    const Sweep sweep = SweepPositions(pb, impl_->Table, budget.SweepPositions, ways, stop);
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
    // With a way to the goal already in hand, the search has only to prove that none is
    // shorter: it stops once its bound passes one move less.
    const int upper = sweep.Upper.empty() ? kUnreachable : static_cast<int>(sweep.Upper.size());
    if (!sweep.Upper.empty()) options.MaxMoves = std::clamp(upper - 1, 0, options.MaxMoves);
#ifdef __EMSCRIPTEN__
    const int threads = 1;
#else
    const int threads = budget.Threads > 0 ? budget.Threads : DefaultHintThreads();
#endif
    SolveResult result;
    std::optional<game::Move> bestFirst;
#ifndef __EMSCRIPTEN__
    if (threads > 1) {
        // On a level of few atoms a position may be a dead end that only a visit of every
        // position it leads to can show: one thread does that while the others search.
        std::atomic<bool> sweepDone{false}, searchDone{false};
        Reach reach = Reach::Stopped;
        std::thread whole;
        int searchThreads = threads;
        if (pb.AtomCount <= kWholeSweepAtomsMax) {
            --searchThreads;
            whole = std::thread([&] {
                reach = SweepWhole(pb, impl_->Table, searchDone, stop);
                sweepDone = reach == Reach::NoWay;
            });
        }
        const int count = std::min(searchThreads, SharedTable::kThreadsMax);
        while (static_cast<int>(impl_->MoreJudges.size()) + 1 < count)
            impl_->MoreJudges.push_back(std::make_unique<ChildJudge<false>>(pb, impl_->Table));
        std::vector<ChildJudge<false>*> judges{&impl_->Judge};
        for (int t = 1; t < count; ++t) judges.push_back(impl_->MoreJudges[t - 1].get());
        SharedIdaSearch search(pb, impl_->Table, judges, options, &sweepDone);
        result = search.Run();
        searchDone = true;
        if (whole.joinable()) whole.join();
        if (reach == Reach::NoWay) {
            result.Status = SolveStatus::Unsolvable;
        } else if (result.Status == SolveStatus::GaveUp) {
            bestFirst = search.BestFirstMove();
        }
    }
#endif
    if (threads <= 1) {
        IdaSearch<false> search(pb, impl_->Table, impl_->Judge, options);
        result = search.Run();
        if (result.Status == SolveStatus::GaveUp) bestFirst = search.BestFirstMove();
    }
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
            if (result.LowerBound >= upper) {
                // No way is shorter than the one the sweep found.
                hint.Status = HintStatus::Proven;
                hint.Moves = upper;
                hint.Path = sweep.Upper;
                hint.First = hint.Path.front();
            } else {
                hint.Status = HintStatus::NotProven;
                hint.First = sweep.Upper.empty() ? bestFirst : sweep.Upper.front();
            }
            break;
    }
    hint.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return hint;
}

}  // namespace velmor::solver
