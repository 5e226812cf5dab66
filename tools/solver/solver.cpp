// The optimal solver: IDA* with a transposition table (or A*) over slide moves.
#include "tools/solver/solver.h"

#include <sys/mman.h>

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
#include "tools/solver/assignment.h"
#include "tools/solver/lower_bound.h"
#include "tools/solver/packed_board.h"
#include "tools/solver/problem.h"

namespace velmor::tools {
namespace {

using game::GameState;

constexpr int kNoBound = 30000;

game::Move MoveOf(int cell, int dir) { return game::Move{{RowOf(cell), ColOf(cell)}, game::kDirections[dir]}; }

int Capped(int d) { return d == 255 ? kFar : d; }

// The packed board as a board for the game's own slide: the same cells, and a cell is open when
// nothing takes it.
struct PackedSlideBoard {
    using Cell = int;
    const PackedBoard& Board;
    int Neighbour(int cell, game::Direction dir) const { return cell + kDelta[static_cast<int>(dir)]; }
    bool IsOpen(int cell) const { return !Board.Taken(cell); }
};

// IDA*: depth-first searches with a rising bound on moves made plus the lower bound. The
// transposition table remembers for each position the best lower bound on its remaining moves
// that a finished search below it has proven, so that no position is searched twice within a
// round and later rounds start from the stronger bound.
//
// The lower bound is kept for all placements at once (one vector lane each) and updated only
// for the group of the atom that moved. Children are not all evaluated: a slide changes the cost
// of its group in a placement by at most one move, so a child can stay within the bound only
// through the placements whose total is at most one above the position's own bound, and only by
// bringing its atom nearer to (or, with room to spare, no farther from) a target that a cheapest
// assignment gives it there, or by lowering its pair's joint distance. Those targets are found
// once per position; each child is then judged by a few lookups, and only the children that pass
// are played and have their whole bound computed.
template <bool kGameSlide>
class IdaSearch {
public:
    IdaSearch(const Problem& pb, const SolveOptions& options) : pb_(pb), table_(pb), options_(options) {
        ResizeTable(std::min(options.TableBits, kFirstTableBits));
        nv_ = table_.Vectors();
        groupCount_ = std::max(1, static_cast<int>(pb.Groups.size()));
        costs_.assign(static_cast<std::size_t>(groupCount_ * nv_), CostVec{});
        const int depthMax = std::min(options.MaxMoves, 250) + 2;
        savedCost_.assign(static_cast<std::size_t>(depthMax * nv_), CostVec{});
        totalsByDepth_.assign(static_cast<std::size_t>((depthMax + 1) * nv_), CostVec{});
        totals_ = totalsByDepth_.data();
        exactOnly_ = !pb.ExactAtoms;
        for (int k = 0; k < pb.KindCount; ++k) {
            if (pb.KindSize[k] > kAssignedKindMax) exactOnly_ = true;
        }
        extraCache_.assign(std::size_t{1} << kExtraBits, {});
        kindKey_.assign(static_cast<std::size_t>(std::max(1, pb.KindCount)), 0);
        std::mt19937_64 rng(0x51075u);
        for (auto& row : slotZobrist_) {
            for (auto& v : row) v = rng();
        }
        pairGroup_.assign(pb.Groups.size(), 0);
        if (options.PairTables) {
            table_.BuildPairTables();
            for (std::size_t group = 0; group < pb.Groups.size(); ++group)
                pairGroup_[group] = table_.UsesPairTable(static_cast<int>(group));
            // Each pair's lines: by placement, the partner's cell (as a floor index) and which
            // of the two stands still.
            std::size_t lines = 0;
            pairLineFirst_.assign(pb.Groups.size(), 0);
            for (std::size_t group = 0; group < pb.Groups.size(); ++group) {
                if (!pairGroup_[group]) continue;
                pairLineFirst_[group] = lines;
                lines += static_cast<std::size_t>(pb.PlacementCount) * static_cast<std::size_t>(pb.FloorCount) * 2;
            }
            // Most lines are never needed, so the stops are left unwritten until they are.
            pairStops_ = std::make_unique_for_overwrite<RaySet[]>(lines * static_cast<std::size_t>(pb.FloorCount));
            pairStopsReady_.assign(lines, 0);
        }
    }

    SolveResult Run() {
        SolveResult result;
        board_ = pb_.Walls;
        cells_ = pb_.StartCell;
        hash_ = 0;
        for (int i = 0; i < pb_.AtomCount; ++i) {
            board_.Take(cells_[i]);
            hash_ ^= pb_.Zobrist[pb_.AtomKind[i]][cells_[i]];
            kindKey_[pb_.AtomKind[i]] ^= slotZobrist_[i][cells_[i]];
        }
        if (pb_.PlacementCount == 0 || NoPlacementCanBeFinished(pb_, cells_.data())) {
            result.Status = SolveStatus::Unsolvable;
            return result;
        }
        table_.AllCosts(cells_.data(), costs_.data(), totals_);
        bound_ = MinLane(totals_, nv_);
        const int maxMoves = std::min(options_.MaxMoves, 250);
        while (true) {
            result.LowerBound = bound_;
            if (bound_ > maxMoves) {
                result.Status = SolveStatus::GaveUp;
                break;
            }
            path_.clear();
            const int found = Search(0, MinLane(totals_, nv_), LastMove{});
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
    // The table starts small, so that the many easy levels do not pay for clearing a large
    // one, and grows as the search grows. Its entries are only remembered bounds, so starting a
    // larger table empty, even in the middle of a round, loses nothing but time.
    static constexpr int kFirstTableBits = 16;
    static constexpr int kFound = -1;
    static constexpr int kLimit = -2;
    // Beyond this many placements within one move of the best, children are judged by their
    // whole bound instead of by their targets.
    static constexpr int kTightPlacementsMax = 8;
    static constexpr int kRelevantMax = 8;
    // The cache of cheapest assignments below: 2^kExtraBits entries of under 200 bytes, shared
    // by all kinds and placements, of which a search uses few at a time.
    static constexpr int kExtraBits = 14;

    void ResizeTable(int bits) {
        // The table is read at random, one entry per position, so with small pages nearly every
        // lookup also misses the address translation cache; large pages avoid that.
        const std::size_t bytes = (std::size_t{1} << bits) * sizeof(Entry);
        constexpr std::size_t kLargePage = std::size_t{2} << 20;
        const std::size_t align = bytes >= kLargePage ? kLargePage : alignof(Entry);
        tt_.reset(static_cast<Entry*>(std::aligned_alloc(align, bytes)));
        if (!tt_) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        if (bytes >= kLargePage) madvise(tt_.get(), bytes, MADV_HUGEPAGE);
#endif
        std::memset(static_cast<void*>(tt_.get()), 0, bytes);
        tableBits_ = bits;
        mask_ = (std::uint64_t{1} << bits) - 1;
    }

    // About one entry for every two positions searched: enough that few useful bounds are
    // overwritten, while a smaller table stays more in the caches.
    void GrowTableIfFull() {
        int bits = tableBits_;
        while (bits < options_.TableBits && (std::uint64_t{1} << bits) < nodes_ / 2) ++bits;
        if (bits > tableBits_) ResizeTable(bits);
    }

    // One table entry is eight bytes, so that more of the table stays in the caches: the high
    // 48 bits of the position's hash and, in the low 16 bits, the proven bound (no solution from
    // this position takes fewer moves).
    struct Entry {
        std::uint64_t Packed = 0;
    };

    int KnownBound(std::uint64_t hash) const {
        const std::uint64_t packed = tt_[hash & mask_].Packed;
        return ((packed ^ hash) >> 16) == 0 ? static_cast<int>(packed & 0xFFFF) : 0;
    }

    void StoreBound(std::uint64_t hash, int bound) {
        tt_[hash & mask_].Packed =
            (hash & ~std::uint64_t{0xFFFF}) | static_cast<std::uint64_t>(std::min(bound, kNoBound));
    }

    CostVec* GroupCosts(int group) { return &costs_[group * nv_]; }

    // A target that an atom may move towards to keep a child within the bound: the child passes
    // when the move changes the atom's distance to `Target` by at most `Threshold`.
    struct Relevant {
        std::uint8_t Target;
        std::int8_t Threshold;
    };

    void AddRelevant(int slot, int target, int threshold) {
        // An atom standing on the target can only move away from it.
        if (cells_[slot] == target) return;
        auto& list = relevant_[slot];
        std::uint8_t& count = relevantCount_[slot];
        for (int k = 0; k < count; ++k) {
            if (list[k].Target == target) {
                list[k].Threshold = static_cast<std::int8_t>(std::max<int>(list[k].Threshold, threshold));
                return;
            }
        }
        if (count == kRelevantMax) {
            judgeWhole_[slot] = 1;
            return;
        }
        list[count++] = Relevant{static_cast<std::uint8_t>(target), static_cast<std::int8_t>(threshold)};
    }

    // The stops of a slide from `from` that pass the test of one of the targets.
    RaySet StopsToward(const Relevant* list, int count, int from) const {
        RaySet stops = 0;
        for (int r = 0; r < count; ++r) stops |= pb_.StopsWithin(list[r].Target, from, list[r].Threshold);
        return stops;
    }

    // For kind k in placement p: which atom may take which target at a cost of at most one move
    // more than the kind's cheapest assignment, as each atom's relevant targets when the position
    // is one move (Slack[1]) or no move (Slack[0]) within the round's bound and this placement is
    // the only one that counts: the threshold is 0 for a target of a cheapest assignment and -1
    // for one that costs a move more, and a target the atom stands on is left out. Only the
    // kind's own atoms matter, and a depth-first search meets the same few arrangements of a kind
    // over and over, so the answers are kept in a table by placement, kind and arrangement.
    //
    // An entry starts on a cache line, which holds the key and the stops that pass with no move
    // to spare, the case of nearly every position; the rest is read far less often.
    struct alignas(64) Extra {
        std::uint64_t Key = 0;
        std::uint16_t Placement = 0;
        std::uint8_t Kind = 0;
        // By slack, then slot within the kind: the stops on which a slide passes the test of one
        // of the atom's relevant targets.
        std::array<std::array<RaySet, kAssignedKindMax>, 2> Stops{};
        // With one move of slack: each atom's relevant targets and their thresholds.
        std::array<std::uint8_t, kAssignedKindMax> Count{};
        std::array<std::array<Relevant, kAssignedKindMax>, kAssignedKindMax> List{};
    };

    const Extra& ExtraCosts(int p, int k) {
        const std::uint64_t key = kindKey_[k] | 1u;
        const std::uint64_t mixed = key ^ (static_cast<std::uint64_t>(p) * 0x9E3779B97F4A7C15u) ^
                                    (static_cast<std::uint64_t>(k) * 0xC2B2AE3D27D4EB4Fu);
        Extra& e = extraCache_[mixed >> (64 - kExtraBits)];
        if (e.Key == key && e.Placement == p && e.Kind == k) return e;
        const int n = pb_.TargetCount[k];
        const std::uint8_t* targets = pb_.TargetsOf(p, k);
        const int first = pb_.KindFirst[k];
        CostMatrix d;
        for (int a = 0; a < n; ++a) {
            for (int t = 0; t < n; ++t) d[a][t] = Capped(pb_.Distance(targets[t], cells_[first + a]));
        }
        CostMatrix best;
        int opt = 0;
        switch (n) {
            case 2: opt = CheapestWithEach<2>(d, best); break;
            case 3: opt = CheapestWithEachOfThree(d, best); break;
            case 4: opt = CheapestWithEachOfFour(d, best); break;
            case 5: opt = CheapestWithEach<5>(d, best); break;
            default: opt = CheapestWithEach<6>(d, best); break;
        }
        e.Key = key;
        e.Placement = static_cast<std::uint16_t>(p);
        e.Kind = static_cast<std::uint8_t>(k);
        for (int a = 0; a < n; ++a) {
            std::uint8_t& count = e.Count[a];
            count = 0;
            e.Stops[0][a] = 0;
            const int from = cells_[first + a];
            for (int t = 0; t < n; ++t) {
                const int extra = best[a][t] - opt;
                if (extra > 1 || targets[t] == from) continue;
                e.List[a][count++] = Relevant{targets[t], static_cast<std::int8_t>(-extra)};
                if (extra == 0) e.Stops[0][a] |= pb_.StopsWithin(targets[t], from, -1);
            }
            e.Stops[1][a] = StopsToward(e.List[a].data(), count, from);
        }
        return e;
    }

    // For placement p, whose total is `above` over the position's bound m, notes for each atom
    // the targets through which a child could keep within `slack` (R - m, 0 or 1) of the bound:
    // the child needs the atom's distance to such a target to change by at most
    // slack - 1 - (above + how much dearer the kind gets with the atom on that target). Atoms of
    // pairs with a table are judged by their whole bound.
    void NoteRelevantTargets(int p, int above, int slack) {
        for (int group = 0; group < static_cast<int>(pb_.Groups.size()); ++group) {
            const AtomGroup& g = pb_.Groups[group];
            if (table_.UsesPairTable(group)) {
                judgeWhole_[g.First] = 1;
                judgeWhole_[g.First + 1] = 1;
                continue;
            }
            for (int k = g.FirstKind; k < g.FirstKind + g.KindCount; ++k) {
                const int n = pb_.TargetCount[k];
                if (n == 0) continue;
                const std::uint8_t* targets = pb_.TargetsOf(p, k);
                const int first = pb_.KindFirst[k];
                if (n == 1) {
                    AddRelevant(first, targets[0], slack - 1 - above);
                    continue;
                }
                const Extra& extra = ExtraCosts(p, k);
                for (int a = 0; a < n; ++a) {
                    for (int e = 0; e < extra.Count[a]; ++e) {
                        // The threshold for one move of slack is minus the extra cost.
                        const Relevant& r = extra.List[a][e];
                        const int threshold = slack - 1 - above + r.Threshold;
                        if (threshold >= -1) AddRelevant(first + a, r.Target, threshold);
                    }
                }
            }
        }
    }

    // For a pair with no move to spare: the stops on which a slide of the pair's atom `slot`
    // lowers the pair's cost in placement p while its partner stands on `partner`. Any cell of a
    // slide's way is one move from its start, so such a stop is exactly one move nearer. The
    // stops are worked out for every cell of the moving atom at once, the first time the search
    // needs them for that partner.
    RaySet PairNearerStops(int group, int p, int slot, int partner) {
        const int still = slot == pb_.Groups[group].First ? 0 : 1;
        const std::size_t line = pairLineFirst_[static_cast<std::size_t>(group)] +
                                 (static_cast<std::size_t>(p) * pb_.FloorCount + pb_.FloorIndex[partner]) * 2 +
                                 static_cast<std::size_t>(still);
        if (!pairStopsReady_[line]) FillPairStops(group, p, partner, still != 0, line);
        return pairStops_[line * static_cast<std::size_t>(pb_.FloorCount) + pb_.FloorIndex[cells_[slot]]];
    }

    // Works out one line of PairNearerStops: kept out of the search's own code, which it
    // seldom runs.
    [[gnu::noinline]] void FillPairStops(int group, int p, int partner, bool stillIsFirst, std::size_t line) {
        const PlacementTable::PairLine costs = table_.PairLineOf(group, p, partner, stillIsFirst);
        const auto cost = [&](int cell) { return Capped(costs.At(pb_, cell)); };
        RaySet* stops = &pairStops_[line * static_cast<std::size_t>(pb_.FloorCount)];
        for (int f = 0; f < pb_.FloorCount; ++f) {
            const int from = pb_.FloorCell[f];
            RaySet nearer = 0;
            for (int dir = 0; dir < 4 && from != partner; ++dir) {
                for (int c = from + kDelta[dir]; c >= 0 && c < kCells && !pb_.Wall[c] && c != partner;
                     c += kDelta[dir]) {
                    if (cost(c) < cost(from)) nearer |= RaySet{1} << (16 * dir + RayBit(dir, c));
                }
            }
            stops[f] = nearer;
        }
        pairStopsReady_[line] = 1;
    }

    // The move that led to a position: which atom slid from where to where.
    struct LastMove {
        int Atom = -1;  // none at the start
        int From = 0;
        int To = 0;
        int Dir = 0;
    };

    // Whether `cell` lies on the way of a slide from `from` to `to` in direction `dir`, the cell
    // that stopped it included.
    static bool OnWay(int from, int to, int dir, int cell) {
        const int stop = to + kDelta[dir];
        const int lo = std::min(from, stop);
        const int hi = std::max(from, stop);
        if (cell < lo || cell > hi) return false;
        return dir < 2 ? (cell & 15) == (from & 15) : (cell >> 4) == (from >> 4);
    }

    // Two slides of different atoms whose ways do not touch lead to the same position in either
    // order. Children are searched in the order of their atoms, so the order with the lower atom
    // first has already been searched from the parent, at the same depth, when the other order
    // comes up: the later one is left out. Its position failed to solve within the bound there,
    // so it needs more moves than this round allows from here too.
    static bool Commutes(const LastMove& last, int atom, int from, int to, int dir) {
        return atom < last.Atom && !OnWay(last.From, last.To, last.Dir, from) &&
               !OnWay(last.From, last.To, last.Dir, to) && !OnWay(from, to, dir, last.From) &&
               !OnWay(from, to, dir, last.To);
    }

    // How a child is judged before it is played.
    enum class Judge { None, Whole, Targets, Pair };
    // The same as a type, so that each way of judging gets its own copy of the loop over slides.
    template <Judge J>
    using JudgeBy = std::integral_constant<Judge, J>;

    // Returns kFound (path_ holds the moves), kLimit, or a proven lower bound on the moves
    // still needed from this position, larger than the round's bound allows.
    int Search(int g, int h, const LastMove& last) {
        ++nodes_;
        if (options_.NodeLimit != 0 && nodes_ > options_.NodeLimit) return kLimit;
        if (nodes_ >= growAt_) {
            GrowTableIfFull();
            growAt_ = 4 * nodes_;
        }
        if (h == 0 && IsGoal(pb_, cells_.data())) return kFound;
        const int m = h;
        h = std::max(h, KnownBound(hash_));
        const int room = bound_ - g;
        if (h > room) return h;
        // While this position is being searched, meeting it again deeper down is a detour.
        StoreBound(hash_, room + 1);

        // How children are judged: all pass when the bound leaves two moves to spare; otherwise
        // by their atoms' relevant targets or pair tables, or by their whole bound when there
        // are too many placements to look at.
        const int slack = room - m;
        const bool judged = slack <= 1;
        struct Child {
            std::uint8_t Atom, Dir, To;
            std::uint64_t Hash;
        };
        std::array<Child, kMaxAtoms * 4> children;
        int childCount = 0;
        // The least bound on the remaining moves of the children: those left out are past the
        // round's bound by construction. Where children are judged before they are played, the
        // ones left out without a slide need at least one move more than the round allows.
        int best = judged ? room + 1 : kNoBound;
        const int budget = room - 1;

        // The children of atom i that may stay within the bound. With Judge::Targets, the slides
        // in the directions `targetDirs`, as TargetDirs found them; with Judge::Pair, by the pair
        // table of the atom's group in placement `pairPlacement` (the partner stands on
        // `partner`, and the pair's cost may change by at most `pairThreshold`); with
        // Judge::Whole, by their whole bound.
        const auto tryAtom = [&](auto judgeBy, int i, unsigned targetDirs, int pairPlacement, int partner,
                                 int pairThreshold) {
            constexpr Judge judge = decltype(judgeBy)::value;
            const int from = cells_[i];
            const int kind = pb_.AtomKind[i];
            const int group = pb_.AtomGroupOf[i];
            // The directions worth a look: with targets, those whose stop passes; otherwise all.
            unsigned dirs = 0xF;
            PlacementTable::PairLine line;
            int pairNow = 0;
            const auto pairCost = [&](int cell) { return Capped(line.At(pb_, cell)); };
            if constexpr (judge == Judge::Targets) {
                dirs = targetDirs;
            } else if constexpr (judge == Judge::Pair) {
                // For a pair, the partner stands still: its line of the table gives every entry.
                const bool firstOfPair = pb_.Groups[group].First == i;
                line = table_.PairLineOf(group, pairPlacement, partner, !firstOfPair);
                pairNow = pairCost(from);
            }
            for (; dirs != 0; dirs &= dirs - 1) {
                const int dir = std::countr_zero(dirs);
                const int to = SlideStop(board_, from, dir);
                if (to == from) continue;
                // Most slides fail the targets' or the pair's test, which is cheaper than the
                // test for commuting moves, so it comes first. A child left out by either needs
                // more than the round allows, and `best` already says so for judged positions.
                if constexpr (judge == Judge::Pair) {
                    if (pairCost(to) - pairNow > pairThreshold) continue;
                }
                if (Commutes(last, i, from, to, dir)) {
                    best = std::min(best, room + 1);
                    continue;
                }
                if constexpr (judge == Judge::Whole) {
                    const int childH = ChildBound(i, group, to);
                    if (childH > budget) {
                        best = std::min(best, 1 + childH);
                        continue;
                    }
                }
                const std::uint64_t childHash = hash_ ^ pb_.Zobrist[kind][from] ^ pb_.Zobrist[kind][to];
                __builtin_prefetch(&tt_[childHash & mask_]);
                children[childCount++] = Child{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(dir),
                                               static_cast<std::uint8_t>(to), childHash};
            }
        };

        // Atoms before the last move's one in slot order whose row and column both miss that
        // move's way (the cell that stopped it included): no slide of theirs can touch the way
        // and the way cannot touch theirs, so every slide of theirs commutes with the last move
        // and Commutes would leave it out. In a judged position, where `best` already allows
        // for that, they are passed over whole.
        int commuteBefore = 0;
        int lineShift = 0, posShift = 0, wayLine = 0, wayFirst = 0, wayLength = 0;
        if (judged && last.Atom > 0) {
            commuteBefore = last.Atom;
            const bool vertical = last.Dir < 2;
            lineShift = vertical ? 0 : 4;  // the column of a move up or down, else the row
            posShift = vertical ? 4 : 0;   // and the place along it
            const int stop = last.To + kDelta[last.Dir];
            wayLine = (last.From >> lineShift) & 15;
            const int a = (last.From >> posShift) & 15;
            const int b = (stop >> posShift) & 15;
            wayFirst = std::min(a, b);
            wayLength = std::max(a, b) - wayFirst;
        }
        const auto commutesWhole = [&](int i) {
            const int cell = cells_[i];
            return i < commuteBefore && ((cell >> lineShift) & 15) != wayLine &&
                   static_cast<unsigned>(((cell >> posShift) & 15) - wayFirst) > static_cast<unsigned>(wayLength);
        };

        // Atoms are tried in the order of their slots, which the pruning of commuting moves
        // relies on.
        bool judgeAll = judged && exactOnly_;
        std::array<std::uint16_t, kTightPlacementsMax> tight;
        std::array<std::uint8_t, kTightPlacementsMax> tightAbove;
        int tightCount = 0;
        if (judged && !judgeAll) {
            const CostVec limit = CostVec{} + static_cast<std::int16_t>(m + slack);
            for (int v = 0; v < nv_ && !judgeAll; ++v) {
                const CostVec& t = totals_[v];
                // Most vectors hold no placement near the best: one test passes over them.
                const CostVec near = t <= limit;
                std::uint64_t halves[2];
                std::memcpy(halves, &near, sizeof halves);
                if ((halves[0] | halves[1]) == 0) continue;
                for (int l = 0; l < kLanes; ++l) {
                    const int above = t[l] - m;
                    if (above > slack) continue;
                    if (tightCount == kTightPlacementsMax) {
                        judgeAll = true;
                        break;
                    }
                    tight[tightCount] = static_cast<std::uint16_t>(v * kLanes + l);
                    tightAbove[tightCount++] = static_cast<std::uint8_t>(above);
                }
            }
        }
        if (!judged || judgeAll) {
            for (int i = 0; i < pb_.AtomCount; ++i) {
                if (judged) {
                    if (!commutesWhole(i)) tryAtom(JudgeBy<Judge::Whole>{}, i, 0, 0, 0, 0);
                } else {
                    tryAtom(JudgeBy<Judge::None>{}, i, 0, 0, 0, 0);
                }
            }
        } else if (tightCount == 1) {
            // One placement decides, the usual case: each group's answers serve directly, atom
            // by atom.
            const int p = tight[0];
            const int groupCount = static_cast<int>(pb_.Groups.size());
            for (int group = 0; group < groupCount; ++group) {
                const AtomGroup& gr = pb_.Groups[group];
                if (pairGroup_[static_cast<std::size_t>(group)]) {
                    if (slack == 0) {
                        // With no move to spare the pair's cost must fall, which its stops say
                        // as they do for a target.
                        for (int i = gr.First; i < gr.First + 2; ++i) {
                            if (commutesWhole(i)) continue;
                            const int partner = cells_[i == gr.First ? gr.First + 1 : gr.First];
                            if (const unsigned dirs = TargetDirs(i, PairNearerStops(group, p, i, partner))) {
                                tryAtom(JudgeBy<Judge::Targets>{}, i, dirs, 0, 0, 0);
                            }
                        }
                        continue;
                    }
                    if (!commutesWhole(gr.First))
                        tryAtom(JudgeBy<Judge::Pair>{}, gr.First, 0, p, cells_[gr.First + 1], slack - 1);
                    if (!commutesWhole(gr.First + 1))
                        tryAtom(JudgeBy<Judge::Pair>{}, gr.First + 1, 0, p, cells_[gr.First], slack - 1);
                    continue;
                }
                for (int k = gr.FirstKind; k < gr.FirstKind + gr.KindCount; ++k) {
                    const int n = pb_.TargetCount[k];
                    const std::uint8_t* targets = pb_.TargetsOf(p, k);
                    const int first = pb_.KindFirst[k];
                    if (n == 1) {
                        if (cells_[first] == targets[0] || commutesWhole(first)) continue;
                        if (const unsigned dirs =
                                TargetDirs(first, pb_.StopsWithin(targets[0], cells_[first], slack - 1))) {
                            tryAtom(JudgeBy<Judge::Targets>{}, first, dirs, 0, 0, 0);
                        }
                        continue;
                    }
                    const auto& stops = ExtraCosts(p, k).Stops[slack];
                    for (int a = 0; a < n; ++a) {
                        if (stops[a] == 0 || commutesWhole(first + a)) continue;
                        if (const unsigned dirs = TargetDirs(first + a, stops[a]))
                            tryAtom(JudgeBy<Judge::Targets>{}, first + a, dirs, 0, 0, 0);
                    }
                }
            }
        } else {
            std::fill(relevantCount_.begin(), relevantCount_.begin() + pb_.AtomCount, 0);
            std::fill(judgeWhole_.begin(), judgeWhole_.begin() + pb_.AtomCount, 0);
            for (int i = 0; i < tightCount; ++i) NoteRelevantTargets(tight[i], tightAbove[i], slack);
            for (int i = 0; i < pb_.AtomCount; ++i) {
                if (commutesWhole(i)) continue;
                if (judgeWhole_[i]) {
                    tryAtom(JudgeBy<Judge::Whole>{}, i, 0, 0, 0, 0);
                } else if (relevantCount_[i] != 0) {
                    if (const unsigned dirs =
                            TargetDirs(i, StopsToward(relevant_[i].data(), relevantCount_[i], cells_[i]))) {
                        tryAtom(JudgeBy<Judge::Targets>{}, i, dirs, 0, 0, 0);
                    }
                }
            }
        }

        CostVec* savedCost = &savedCost_[g * nv_];
        // The children's totals go to the next depth's vectors, so the position's own stay.
        CostVec* const totals = totals_;
        CostVec* const childTotals = totals + nv_;
        for (int ci = 0; ci < childCount; ++ci) {
            const Child& child = children[ci];
            const int known = KnownBound(child.Hash);
            if (1 + known > room) {
                best = std::min(best, 1 + known);
                continue;
            }
            const int i = child.Atom;
            const int to = child.To;
            const int from = cells_[i];
            const int kind = pb_.AtomKind[i];
            const int group = pb_.AtomGroupOf[i];
            CostVec* cost = GroupCosts(group);
            std::copy(cost, cost + nv_, savedCost);
            board_.Free(from);
            board_.Take(to);
            cells_[i] = static_cast<std::uint8_t>(to);
            const std::uint64_t hashBefore = hash_;
            hash_ = child.Hash;
            const std::uint64_t slotChange = slotZobrist_[i][from] ^ slotZobrist_[i][to];
            kindKey_[kind] ^= slotChange;
            table_.GroupCost(group, cells_.data(), cost);
            for (int v = 0; v < nv_; ++v) childTotals[v] = totals[v] - savedCost[v] + cost[v];
            totals_ = childTotals;
            path_.push_back(MoveOf(from, child.Dir));
            const int result = Search(g + 1, MinLane(childTotals, nv_), LastMove{i, from, to, child.Dir});
            if (result == kFound) return kFound;
            path_.pop_back();
            std::copy(savedCost, savedCost + nv_, cost);
            totals_ = totals;
            board_.Free(to);
            board_.Take(from);
            cells_[i] = static_cast<std::uint8_t>(from);
            hash_ = hashBefore;
            kindKey_[kind] ^= slotChange;
            if (result == kLimit) return kLimit;
            best = std::min(best, 1 + result);
        }
        StoreBound(hash_, best);
        return best;
    }

    // The directions in which a slide of atom `slot` stops on one of `allowed`, which leaves
    // out the atom's own cell: by the game's own slide, or by the packed board's masks.
    unsigned TargetDirs(int slot, RaySet allowed) const {
        const int from = cells_[slot];
        if constexpr (kGameSlide) {
            unsigned dirs = 0;
            for (int dir = 0; dir < 4; ++dir) {
                const int to = SlideStop(board_, from, dir);
                const bool passes = to != from && ((allowed >> (16 * dir + RayBit(dir, to))) & 1u) != 0;
                dirs |= static_cast<unsigned>(passes) << dir;
            }
            return dirs;
        } else {
            return board_.DirsStoppingIn(from, allowed);
        }
    }

    // Where an atom stops: by the game's own slide, or by the packed board's masks.
    static int SlideStop(const PackedBoard& board, int from, int dir) {
        if constexpr (kGameSlide) {
            return game::Slide(PackedSlideBoard{board}, from, game::kDirections[dir]).Stop;
        } else {
            return board.SlideStop(from, dir);
        }
    }

    // The whole bound of the child in which atom `slot` of `group` has moved to `to`.
    int ChildBound(int slot, int group, int to) {
        std::array<CostVec, kVectorsMax> cost;
        CostVec* out = cost.data();
        const std::uint8_t from = cells_[slot];
        cells_[slot] = static_cast<std::uint8_t>(to);
        table_.GroupCost(group, cells_.data(), out);
        cells_[slot] = from;
        const CostVec* old = GroupCosts(group);
        CostVec least = totals_[0] - old[0] + out[0];
        for (int v = 1; v < nv_; ++v) least = MinVec(least, totals_[v] - old[v] + out[v]);
        int h = least[0];
        for (int l = 1; l < kLanes; ++l) h = std::min<int>(h, least[l]);
        return h;
    }

    const Problem& pb_;
    PlacementTable table_;
    const SolveOptions& options_;
    struct FreeTable {
        void operator()(Entry* entries) const { std::free(entries); }
    };
    std::unique_ptr<Entry[], FreeTable> tt_;
    int tableBits_ = 0;
    std::uint64_t growAt_ = std::uint64_t{1} << 14;
    std::uint64_t mask_ = 0;
    int nv_ = 1;
    int groupCount_ = 1;
    bool exactOnly_ = false;
    PackedBoard board_;
    std::array<std::uint8_t, kMaxAtoms> cells_{};
    std::uint64_t hash_ = 0;
    std::vector<CostVec> costs_;
    // The totals of every group's costs along the current path, one set of vectors per depth;
    // totals_ points to the current position's.
    std::vector<CostVec> totalsByDepth_;
    CostVec* totals_ = nullptr;
    std::vector<CostVec> savedCost_;
    std::array<std::array<Relevant, kRelevantMax>, kMaxAtoms> relevant_{};
    std::array<std::uint8_t, kMaxAtoms> relevantCount_{};
    std::array<std::uint8_t, kMaxAtoms> judgeWhole_{};
    std::vector<Extra> extraCache_;
    // Whether each group's cost comes from a pair table, read once per position.
    std::vector<std::uint8_t> pairGroup_;
    // PairNearerStops' answers: a line of stops for every floor cell of the moving atom, where
    // each pair's lines begin, and whether a line has been worked out.
    std::vector<std::size_t> pairLineFirst_;
    std::unique_ptr<RaySet[]> pairStops_;
    std::vector<std::uint8_t> pairStopsReady_;
    // Each kind's arrangement: its atoms' cells hashed slot by slot, since the answers above
    // are by slot.
    std::vector<std::uint64_t> kindKey_;
    std::array<std::array<std::uint64_t, kCells>, kMaxAtoms> slotZobrist_{};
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
                if (h >= kFar) continue;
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
            if (k == static_cast<std::ptrdiff_t>(pb.KindCode.size())) return kFar;
            int& n = filled[static_cast<std::size_t>(k)];
            if (n == pb.KindSize[static_cast<std::size_t>(k)]) return kFar;
            cells[static_cast<std::size_t>(pb.KindFirst[static_cast<std::size_t>(k)] + n++)] =
                static_cast<std::uint8_t>(CellOf(r, c));
        }
    }
    if (pb.PlacementCount == 0 || NoPlacementCanBeFinished(pb, cells.data())) return kFar;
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

}  // namespace velmor::tools
