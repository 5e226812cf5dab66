// Which moves of a position are worth playing in a round of IDA*: the children that may stay
// within the round's bound, found mostly without playing them.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "game/slide.h"
#include "solver/assignment.h"
#include "solver/lower_bound.h"
#include "solver/packed_board.h"
#include "solver/problem.h"
#include "solver/search_position.h"
#include "solver/solver.h"
#include "solver/transposition_table.h"

namespace velmor::solver {

// The move that led to a position: which atom slid from where to where.
struct LastMove {
    int Atom = -1;  // none at the start
    int From = 0;
    int To = 0;
    int Dir = 0;
};

// A move worth playing: atom `Atom` slides in direction `Dir` (an index into kDelta) to `To`,
// giving the position whose hash is `Hash`.
struct Child {
    std::uint8_t Atom, Dir, To;
    std::uint64_t Hash;
};
inline constexpr int kChildrenMax = kMaxAtoms * 4;
static_assert(kMaxAtoms <= 256 && kCells <= 256, "a child's atom and the cell it stops on fit a byte each");

// The packed board as a board for the game's own slide: the same cells, and a cell is open when
// nothing takes it.
struct PackedSlideBoard {
    using Cell = int;
    const PackedBoard& Board;
    int Neighbour(int cell, game::Direction dir) const { return cell + kDelta[static_cast<int>(dir)]; }
    bool IsOpen(int cell) const { return !Board.Taken(cell); }
};

// Where an atom stops: by the game's own slide (kGameSlide), or by the packed board's masks.
template <bool kGameSlide>
int SlideStop(const PackedBoard& board, int from, int dir) {
    if constexpr (kGameSlide) {
        return game::Slide(PackedSlideBoard{board}, from, game::kDirections[dir]).Stop;
    } else {
        return board.SlideStop(from, dir);
    }
}

// A slide changes the cost of its atom's group in a placement by at most one move, so a child
// can stay within the round's bound only through the placements whose total is at most one
// above the position's own bound, and only by bringing its atom nearer to (or, with room to
// spare, no farther from) a target that a cheapest assignment gives it there, or by lowering its
// pair's joint distance. The judge finds those targets once per position; each child is then
// judged by a few lookups, and only the children that pass are played.
template <bool kGameSlide>
class ChildJudge {
public:
    ChildJudge(const Problem& pb, const PlacementTable& table) : pb_(pb), table_(table) {
        exactOnly_ = !pb.ExactAtoms;
        for (int k = 0; k < pb.KindCount; ++k) {
            if (pb.KindSize[k] > kAssignedKindMax) exactOnly_ = true;
        }
        assignments_.assign(std::size_t{1} << kAssignmentBits, {});
        pairGroup_.assign(pb.Groups.size(), 0);
        pairStopsFirst_.assign(pb.Groups.size(), 0);
        if (!table.HasPairTables()) return;
        // Each pair's entries: by placement, then the cells of its two atoms as floor indexes.
        const std::size_t floors = pb.FloorCount;
        std::size_t entries = 0;
        for (std::size_t group = 0; group < pb.Groups.size(); ++group) {
            pairGroup_[group] = table.UsesPairTable(static_cast<int>(group));
            if (!pairGroup_[group]) continue;
            pairStopsFirst_[group] = entries;
            entries += pb.PlacementCount * floors * floors;
        }
        // Most entries are never needed: zero pages from the system stand for entries not worked
        // out yet, and cost no memory until they are written.
        pairStops_.reset(static_cast<PairStops*>(std::calloc(std::max<std::size_t>(1, entries), sizeof(PairStops))));
        if (!pairStops_) throw std::bad_alloc();
    }

    // The moves of `position` that may keep within `room` moves of the round's bound; `h` is the
    // position's own lower bound. Fills `children` in the order they are to be searched and
    // returns how many there are. Lowers `best` (the least bound on the remaining moves of the
    // children left out) to what the children it leaves out are known to need. Each child's
    // entry in `table` is fetched at once, so that it is on its way while the other moves are
    // judged.
    // `Table` is the search's transposition table (only its Prefetch is used).
    template <class Table>
    int Children(SearchPosition& position, int room, int h, const LastMove& last, const Table& table, Child* children,
                 int& best);

private:
    // Beyond this many placements within one move of the best, children are judged by their
    // whole bound instead of by their targets.
    static constexpr int kTightPlacementsMax = 8;
    static constexpr int kRelevantMax = 8;
    // The table of assignments below: 2^kAssignmentBits entries of under 200 bytes, shared by all
    // kinds and placements, of which a search uses few at a time; small enough to stay in the
    // processor's second cache, where it costs less than a larger table's rarer recomputations.
    static constexpr int kAssignmentBits = 12;

    // How a child is judged before it is played: not at all (the bound leaves two moves to
    // spare), by its whole bound, by the stops of its atom's targets, or by its pair's table.
    enum class Judge { None, Whole, Targets, Pair };
    // The same as a type, so that each way of judging gets its own copy of the loop over slides.
    template <Judge J>
    using JudgeBy = std::integral_constant<Judge, J>;

    // A target that an atom may move towards to keep a child within the bound: the child passes
    // when the move changes the atom's distance to `Target` by at most `Threshold`.
    struct Relevant {
        std::uint8_t Target;
        std::int8_t Threshold;
    };

    // For kind k in placement p: which atom may take which target at a cost of at most one move
    // more than the kind's cheapest assignment, as each atom's relevant targets when the position
    // is one move (Stops[1]) or no move (Stops[0]) within the round's bound and this placement is
    // the only one that counts: the threshold is 0 for a target of a cheapest assignment and -1
    // for one that costs a move more, and a target the atom stands on is left out. Only the
    // kind's own atoms matter, and a depth-first search meets the same few arrangements of a kind
    // over and over, so the answers are kept in a table by placement, kind and arrangement.
    //
    // An entry starts on a cache line, which holds the key and the stops that pass with no move
    // to spare, the case of nearly every position; the rest is read far less often.
    struct alignas(64) Assignment {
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
    static_assert(offsetof(Assignment, Stops) + sizeof(RaySet) * kAssignedKindMax <= 64,
                  "the key and the stops with no move to spare share the entry's first cache line");

    const Assignment& AssignmentOf(const SearchPosition& position, int p, int k);
    void AddRelevant(const SearchPosition& position, int slot, int target, int threshold);
    void NoteRelevantTargets(const SearchPosition& position, int p, int above, int slack);
    RaySet StopsToward(const Relevant* list, int count, int from) const {
        RaySet stops = 0;
        for (int r = 0; r < count; ++r) stops |= pb_.StopsWithin(list[r].Target, from, list[r].Threshold);
        return stops;
    }
    // For a pair group with both atoms where they stand: the stops of each atom's slides that
    // lower the pair's cost. Bit 63 stands for no cell (there is no column 16), and marks an
    // entry as worked out.
    struct PairStops {
        RaySet First;
        RaySet Second;
    };
    static constexpr RaySet kWorkedOut = RaySet{1} << 63;
    static_assert(16 * 3 + RayBit(3, 15) == 63, "bit 63 is the cell of column 16 to the right");
    PairStops PairNearerStops(const SearchPosition& position, int group, int p);
    [[gnu::noinline]] void FillPairStops(int group, int p, int first, int second, PairStops& entry);

    // The directions in which a slide of atom `slot` stops on one of `allowed`, which leaves
    // out the atom's own cell.
    static unsigned TargetDirs(const SearchPosition& position, int slot, RaySet allowed) {
        const int from = position.Cell(slot);
        if constexpr (kGameSlide) {
            unsigned dirs = 0;
            for (int dir = 0; dir < 4; ++dir) {
                const int to = SlideStop<true>(position.Board(), from, dir);
                const bool passes = to != from && ((allowed >> (16 * dir + RayBit(dir, to))) & 1u) != 0;
                dirs |= static_cast<unsigned>(passes) << dir;
            }
            return dirs;
        } else {
            return position.Board().DirsStoppingIn(from, allowed);
        }
    }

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

    const Problem& pb_;
    const PlacementTable& table_;
    bool exactOnly_ = false;
    std::array<std::array<Relevant, kRelevantMax>, kMaxAtoms> relevant_{};
    std::array<std::uint8_t, kMaxAtoms> relevantCount_{};
    std::array<std::uint8_t, kMaxAtoms> judgeWhole_{};
    std::vector<Assignment> assignments_;
    // Whether each group's cost comes from a pair table.
    std::vector<std::uint8_t> pairGroup_;
    // PairNearerStops' answers, and where each pair group's begin.
    std::vector<std::size_t> pairStopsFirst_;
    struct FreeStops {
        void operator()(PairStops* stops) const { std::free(stops); }
    };
    std::unique_ptr<PairStops[], FreeStops> pairStops_;
};

template <bool kGameSlide>
auto ChildJudge<kGameSlide>::AssignmentOf(const SearchPosition& position, int p, int k) -> const Assignment& {
    const std::uint64_t key = position.ArrangementKey(k) | 1u;
    const std::uint64_t mixed = key ^ (static_cast<std::uint64_t>(p) * 0x9E3779B97F4A7C15u) ^
                                (static_cast<std::uint64_t>(k) * 0xC2B2AE3D27D4EB4Fu);
    Assignment& e = assignments_[mixed >> (64 - kAssignmentBits)];
    if (e.Key == key && e.Placement == p && e.Kind == k) return e;
    const int n = pb_.TargetCount[k];
    const std::uint8_t* targets = pb_.TargetsOf(p, k);
    const int first = pb_.KindFirst[k];
    CostMatrix d;
    for (int a = 0; a < n; ++a) {
        for (int t = 0; t < n; ++t) d[a][t] = pb_.Distance(targets[t], position.Cell(first + a));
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
        const int from = position.Cell(first + a);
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

template <bool kGameSlide>
void ChildJudge<kGameSlide>::AddRelevant(const SearchPosition& position, int slot, int target, int threshold) {
    // An atom standing on the target can only move away from it.
    if (position.Cell(slot) == target) return;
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

// For placement p, whose total is `above` over the position's bound m, notes for each atom the
// targets through which a child could keep within `slack` (R - m, 0 or 1) of the bound: the child
// needs the atom's distance to such a target to change by at most
// slack - 1 - (above + how much dearer the kind gets with the atom on that target). Atoms of pairs
// with a table are judged by their whole bound.
template <bool kGameSlide>
void ChildJudge<kGameSlide>::NoteRelevantTargets(const SearchPosition& position, int p, int above, int slack) {
    for (int group = 0; group < static_cast<int>(pb_.Groups.size()); ++group) {
        const AtomGroup& g = pb_.Groups[group];
        if (pairGroup_[group]) {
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
                AddRelevant(position, first, targets[0], slack - 1 - above);
                continue;
            }
            const Assignment& assignment = AssignmentOf(position, p, k);
            for (int a = 0; a < n; ++a) {
                for (int e = 0; e < assignment.Count[a]; ++e) {
                    // The threshold for one move of slack is minus the extra cost.
                    const Relevant& r = assignment.List[a][e];
                    const int threshold = slack - 1 - above + r.Threshold;
                    if (threshold >= -1) AddRelevant(position, first + a, r.Target, threshold);
                }
            }
        }
    }
}

// For a pair with no move to spare: the stops on which a slide of each of the pair's atoms lowers
// the pair's cost in placement p while its partner stands still. Any cell of a slide's way is one
// move from its start, so such a stop is exactly one move nearer. An entry is worked out the first
// time the search meets its two cells.
template <bool kGameSlide>
auto ChildJudge<kGameSlide>::PairNearerStops(const SearchPosition& position, int group, int p) -> PairStops {
    const AtomGroup& gr = pb_.Groups[group];
    const std::size_t floors = pb_.FloorCount;
    const int first = position.Cell(gr.First);
    const int second = position.Cell(gr.First + 1);
    PairStops& entry =
        pairStops_[pairStopsFirst_[group] + (p * floors + pb_.FloorIndex[first]) * floors + pb_.FloorIndex[second]];
    if ((entry.First & kWorkedOut) == 0) FillPairStops(group, p, first, second, entry);
    return PairStops{entry.First & ~kWorkedOut, entry.Second};
}

// Works out one entry of PairNearerStops: kept out of the search's own code, which seldom runs it.
template <bool kGameSlide>
void ChildJudge<kGameSlide>::FillPairStops(int group, int p, int first, int second, PairStops& entry) {
    // The stops of the atom on `from` that bring the pair nearer, its partner standing on `still`.
    const auto nearer = [&](int from, int still, bool stillIsFirst) {
        const PlacementTable::PairLine costs = table_.PairLineOf(group, p, still, stillIsFirst);
        RaySet stops = 0;
        for (int dir = 0; dir < 4; ++dir) {
            for (int c = from + kDelta[dir]; c >= 0 && c < kCells && !pb_.Wall[c] && c != still; c += kDelta[dir]) {
                if (costs.Moves(pb_, c) < costs.Moves(pb_, from)) stops |= RaySet{1} << (16 * dir + RayBit(dir, c));
            }
        }
        return stops;
    };
    entry.First = nearer(first, second, false) | kWorkedOut;
    entry.Second = nearer(second, first, true);
}

template <bool kGameSlide>
template <class Table>
int ChildJudge<kGameSlide>::Children(SearchPosition& position, int room, int h, const LastMove& last,
                                     const Table& table, Child* children, int& best) {
    // How children are judged: all pass when the bound leaves two moves to spare; otherwise by
    // their atoms' relevant targets or pair tables, or by their whole bound when there are too
    // many placements to look at.
    const int slack = room - h;
    const bool judged = slack <= 1;
    const int budget = room - 1;
    int childCount = 0;

    // The children of atom i that may stay within the bound. With Judge::Targets, the slides in
    // the directions `targetDirs`, as TargetDirs found them; with Judge::Pair, by the pair table
    // of the atom's group in placement `pairPlacement` (the partner stands on `partner`, and the
    // pair's cost may change by at most `pairThreshold`); with Judge::Whole, by their whole bound.
    const auto tryAtom = [&](auto judgeBy, int i, unsigned targetDirs, int pairPlacement, int partner,
                             int pairThreshold) __attribute__((always_inline)) {
        constexpr Judge judge = decltype(judgeBy)::value;
        const int from = position.Cell(i);
        const int group = pb_.AtomGroupOf[i];
        // The directions worth a look: with targets, those whose stop passes; otherwise all.
        unsigned dirs = 0xF;
        PlacementTable::PairLine line;
        int pairNow = 0;
        if constexpr (judge == Judge::Targets) {
            dirs = targetDirs;
        } else if constexpr (judge == Judge::Pair) {
            // For a pair, the partner stands still: its line of the table gives every entry.
            const bool firstOfPair = pb_.Groups[group].First == i;
            line = table_.PairLineOf(group, pairPlacement, partner, !firstOfPair);
            pairNow = line.Moves(pb_, from);
        }
        for (; dirs != 0; dirs &= dirs - 1) {
            const int dir = std::countr_zero(dirs);
            const int to = SlideStop<kGameSlide>(position.Board(), from, dir);
            if (to == from) continue;
            // Most slides fail the targets' or the pair's test, which is cheaper than the test for
            // commuting moves, so it comes first. A child left out by either needs more than the
            // round allows, and `best` already says so for judged positions.
            if constexpr (judge == Judge::Pair) {
                if (line.Moves(pb_, to) - pairNow > pairThreshold) continue;
            }
            if (Commutes(last, i, from, to, dir)) {
                best = std::min(best, room + 1);
                continue;
            }
            if constexpr (judge == Judge::Whole) {
                const int childH = position.BoundAfter(i, to);
                if (childH > budget) {
                    best = std::min(best, 1 + childH);
                    continue;
                }
            }
            const std::uint64_t hash = position.HashAfter(i, to);
            table.Prefetch(hash);
            assert(childCount < kChildrenMax);
            children[childCount++] = Child{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(dir),
                                           static_cast<std::uint8_t>(to), hash};
        }
    };

    // Atoms before the last move's one in slot order whose row and column both miss that move's
    // way (the cell that stopped it included): no slide of theirs can touch the way and the way
    // cannot touch theirs, so every slide of theirs commutes with the last move and Commutes
    // would leave it out. In a judged position, where `best` already allows for that, they are
    // passed over whole.
    // The way's columns in bits 0 to 15 and its rows in bits 16 to 31: a move up or down
    // covers one column and a span of rows, a move left or right one row and a span of columns.
    int commuteBefore = 0;
    std::uint32_t way = 0;
    if (judged && last.Atom > 0) {
        commuteBefore = last.Atom;
        const int stop = last.To + kDelta[last.Dir];
        const int fromRow = last.From >> 4, fromCol = last.From & 15;
        const int stopRow = stop >> 4, stopCol = stop & 15;
        const auto span = [](int a, int b) { return ((2u << std::max(a, b)) - 1u) & ~((1u << std::min(a, b)) - 1u); };
        way = span(fromCol, stopCol) | span(fromRow, stopRow) << 16;
    }
    const auto commutesWhole = [commuteBefore, way, &position](int i) {
        const int cell = position.Cell(i);
        return i < commuteBefore && ((way >> (cell & 15)) & 1u) == 0 && ((way >> (16 + (cell >> 4))) & 1u) == 0;
    };

    // The placements within one move of the best, when there are few enough to look at one by
    // one. Atoms are tried in the order of their slots, which the pruning of commuting moves
    // relies on.
    bool judgeAll = judged && exactOnly_;
    std::array<std::uint16_t, kTightPlacementsMax> tight;
    std::array<std::uint8_t, kTightPlacementsMax> tightAbove;
    int tightCount = 0;
    if (judged && !judgeAll) {
        const CostVec limit = CostVec{} + static_cast<std::int16_t>(h + slack);
        const CostVec* totals = position.Totals();
        for (int v = 0; v < position.Vectors() && !judgeAll; ++v) {
            const CostVec& t = totals[v];
            // Most vectors hold no placement near the best: one test passes over them.
            const CostVec near = t <= limit;
            std::uint64_t halves[2];
            std::memcpy(halves, &near, sizeof halves);
            if ((halves[0] | halves[1]) == 0) continue;
            for (int l = 0; l < kLanes; ++l) {
                const int above = t[l] - h;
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
        // One placement decides, the usual case: each group's answers serve directly, atom by atom.
        const int p = tight[0];
        const int groupCount = static_cast<int>(pb_.Groups.size());
        for (int group = 0; group < groupCount; ++group) {
            const AtomGroup& gr = pb_.Groups[group];
            if (pairGroup_[group]) {
                if (slack == 0) {
                    // With no move to spare the pair's cost must fall, which its stops say as they
                    // do for a target.
                    const PairStops stops = PairNearerStops(position, group, p);
                    for (int i = gr.First; i < gr.First + 2; ++i) {
                        const RaySet atomStops = i == gr.First ? stops.First : stops.Second;
                        if (atomStops == 0 || commutesWhole(i)) continue;
                        if (const unsigned dirs = TargetDirs(position, i, atomStops))
                            tryAtom(JudgeBy<Judge::Targets>{}, i, dirs, 0, 0, 0);
                    }
                    continue;
                }
                if (!commutesWhole(gr.First))
                    tryAtom(JudgeBy<Judge::Pair>{}, gr.First, 0, p, position.Cell(gr.First + 1), slack - 1);
                if (!commutesWhole(gr.First + 1))
                    tryAtom(JudgeBy<Judge::Pair>{}, gr.First + 1, 0, p, position.Cell(gr.First), slack - 1);
                continue;
            }
            for (int k = gr.FirstKind; k < gr.FirstKind + gr.KindCount; ++k) {
                const int n = pb_.TargetCount[k];
                const std::uint8_t* targets = pb_.TargetsOf(p, k);
                const int first = pb_.KindFirst[k];
                if (n == 1) {
                    if (position.Cell(first) == targets[0] || commutesWhole(first)) continue;
                    if (const unsigned dirs =
                            TargetDirs(position, first, pb_.StopsWithin(targets[0], position.Cell(first), slack - 1))) {
                        tryAtom(JudgeBy<Judge::Targets>{}, first, dirs, 0, 0, 0);
                    }
                    continue;
                }
                const auto& stops = AssignmentOf(position, p, k).Stops[slack];
                for (int a = 0; a < n; ++a) {
                    if (stops[a] == 0 || commutesWhole(first + a)) continue;
                    if (const unsigned dirs = TargetDirs(position, first + a, stops[a]))
                        tryAtom(JudgeBy<Judge::Targets>{}, first + a, dirs, 0, 0, 0);
                }
            }
        }
    } else {
        std::fill(relevantCount_.begin(), relevantCount_.begin() + pb_.AtomCount, 0);
        std::fill(judgeWhole_.begin(), judgeWhole_.begin() + pb_.AtomCount, 0);
        for (int i = 0; i < tightCount; ++i) NoteRelevantTargets(position, tight[i], tightAbove[i], slack);
        for (int i = 0; i < pb_.AtomCount; ++i) {
            if (commutesWhole(i)) continue;
            if (judgeWhole_[i]) {
                tryAtom(JudgeBy<Judge::Whole>{}, i, 0, 0, 0, 0);
            } else if (relevantCount_[i] != 0) {
                if (const unsigned dirs = TargetDirs(
                        position, i, StopsToward(relevant_[i].data(), relevantCount_[i], position.Cell(i)))) {
                    tryAtom(JudgeBy<Judge::Targets>{}, i, dirs, 0, 0, 0);
                }
            }
        }
    }
    return childCount;
}

}  // namespace velmor::solver
