// IDA* over slide moves from the start of a problem, with the tables of its lower bound made
// beforehand, so that many searches of one level (hints) share them.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/slide.h"
#include "solver/child_judge.h"
#include "solver/lower_bound.h"
#include "solver/packed_board.h"
#include "solver/problem.h"
#include "solver/search_position.h"
#include "solver/solver.h"
#include "solver/transposition_table.h"

namespace velmor::solver {

// The move of the atom on `cell` in direction `dir` (an index into kDelta).
inline game::Move MoveOf(int cell, int dir) { return game::Move{{RowOf(cell), ColOf(cell)}, game::kDirections[dir]}; }

// The move from the problem's start whose position has the least lower bound, for a search cut
// short before it learnt anything about the root's moves; none when no atom can move.
inline std::optional<game::Move> LeastBoundMove(const Problem& pb, const PlacementTable& table) {
    SearchPosition position(pb, table, 2);
    std::optional<game::Move> best;
    int least = 0;
    for (int i = 0; i < pb.AtomCount; ++i) {
        const int from = position.Cell(i);
        for (int dir = 0; dir < 4; ++dir) {
            const int to = position.Board().SlideStop(from, dir);
            if (to == from) continue;
            position.Play(i, to, position.HashAfter(i, to));
            const int bound = position.Bound();
            position.Undo();
            if (!best || bound < least) {
                best = MoveOf(from, dir);
                least = bound;
            }
        }
    }
    return best;
}

// IDA*: depth-first searches with a rising bound on moves made plus the lower bound. The
// transposition table remembers for each position the best lower bound on its remaining moves
// that a finished search below it has proven, so that no position is searched twice within a
// round and later rounds start from the stronger bound. The judge says which moves of a
// position are worth playing; the position plays them and takes them back.
template <bool kGameSlide>
class IdaSearch {
public:
    // A search from the problem's start, with the costs that `table` (made for `pb`) works out
    // and the judge's answers, which depend on the level alone and so serve every search of it.
    IdaSearch(const Problem& pb, const PlacementTable& table, ChildJudge<kGameSlide>& judge,
              const SolveOptions& options)
        : pb_(pb),
          options_(options),
          maxMoves_(std::min(options.MaxMoves, kMovesMax)),
          table_(table),
          position_(pb, table_, maxMoves_ + 2),
          tt_(kFirstTableBits, options.TableBits),
          judge_(judge) {
        if (options.SecondsLimit > 0.0) {
            deadline_ =
                std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(options.SecondsLimit));
        }
    }

    SolveResult Run() {
        SolveResult result;
        if (pb_.PlacementCount == 0 || NoPlacementCanBeFinished(pb_, position_.Cells())) {
            result.Status = SolveStatus::Unsolvable;
            return result;
        }
        bound_ = position_.Bound();
        // The bound counts no more than the moves that are needed, so a start it cannot finish
        // (two atoms that would have to pass each other in a corridor) has no solution at all.
        if (bound_ >= kUnreachable) {
            result.Status = SolveStatus::Unsolvable;
            result.LowerBound = bound_;
            return result;
        }
        while (true) {
            result.LowerBound = bound_;
            if (bound_ > maxMoves_) {
                result.Status = SolveStatus::GaveUp;
                break;
            }
            path_.clear();
            roundFirst_.reset();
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
            if (roundFirst_) provenFirst_ = roundFirst_;
        }
        result.Nodes = nodes_;
        return result;
    }

    // The first move of the best way found when the search gave up: the root's move whose
    // position was proven to need the fewest moves in the last round that was finished (or, before
    // any, in the round that was cut short); none when the root has no move at all.
    std::optional<game::Move> BestFirstMove() {
        if (provenFirst_) return provenFirst_->Move;
        if (roundFirst_) return roundFirst_->Move;
        return LeastBoundMove(pb_, table_);
    }

private:
    // The most moves any search goes to, well below kUnreachable.
    static constexpr int kMovesMax = 250;
    static_assert(kMovesMax + 2 < kUnreachable, "a bound of kUnreachable is past every round");
    // The table starts small, so that the many easy levels do not pay for clearing a large one.
    static constexpr int kFirstTableBits = 16;
    static constexpr int kFound = -1;
    static constexpr int kLimit = -2;

    // How often the search looks at the clock and the stop flag: rarely enough to cost nothing,
    // often enough to stop within a millisecond.
    static constexpr std::uint64_t kPollMask = 1023;

    // A move of the root and the least number of moves its position was shown to need.
    struct RootChoice {
        game::Move Move;
        int Bound;
    };

    bool Interrupted() const {
        if (options_.Stop != nullptr && options_.Stop->load(std::memory_order_relaxed)) return true;
        return deadline_ && std::chrono::steady_clock::now() >= *deadline_;
    }

    // Notes how many moves the root's move to `from` in direction `dir` was shown to need.
    void NoteRootChild(int from, int dir, int bound) {
        if (!roundFirst_ || bound < roundFirst_->Bound) roundFirst_ = RootChoice{MoveOf(from, dir), bound};
    }

    // Returns kFound (path_ holds the moves), kLimit, or a proven lower bound on the moves still
    // needed from this position, larger than the round's bound allows.
    int Search(int g, int h, const LastMove& last) {
        ++nodes_;
        if (options_.NodeLimit != 0 && nodes_ > options_.NodeLimit) return kLimit;
        if ((nodes_ & kPollMask) == 0 && Interrupted()) return kLimit;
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
                if (g == 0) NoteRootChild(position_.Cell(child.Atom), child.Dir, 1 + childKnown);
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
            if (g == 0) NoteRootChild(from, child.Dir, 1 + result);
        }
        tt_.Store(position_.Hash(), best);
        return best;
    }

    const Problem& pb_;
    const SolveOptions& options_;
    const int maxMoves_;
    const PlacementTable& table_;
    SearchPosition position_;
    TranspositionTable tt_;
    ChildJudge<kGameSlide>& judge_;
    std::vector<game::Move> path_;
    int bound_ = 0;
    std::uint64_t nodes_ = 0;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::optional<RootChoice> roundFirst_;   // the best root move of the round under way
    std::optional<RootChoice> provenFirst_;  // and of the last round finished
};

}  // namespace velmor::solver
