// IDA* on several threads at once for hints: the threads search the same round side by side and
// share one transposition table, in which each marks the positions it is working on, so that
// the others turn to other moves first and join in only where nothing else is left.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "game/slide.h"
#include "solver/child_judge.h"
#include "solver/ida_search.h"
#include "solver/lower_bound.h"
#include "solver/problem.h"
#include "solver/search_position.h"
#include "solver/solver.h"

namespace velmor::solver {

// The transposition table the threads of one search share. An entry is one 64-bit word, read and
// written whole, so a thread never sees half of another's entry: the high 48 bits of the
// position's hash, the bound in the low 12 bits, and in the 4 bits between them who is working
// on the position (0 once a search below it has finished, else the number of the thread plus
// one). A bound marked by a thread is its own guess for the position while it is on its way down
// (as in the search on one thread, meeting the position again there is a detour); to every
// other thread a marked position says only that it is being worked on.
class SharedTable {
public:
    // What an entry tells one thread: a proven bound on the position's remaining moves (or the
    // thread's own mark), or that another thread is working on it.
    struct Look {
        int Bound = 0;
        bool OthersBusy = false;
    };

    // The table starts with 2^firstBits entries and grows, between rounds, up to 2^maxBits.
    SharedTable(int firstBits, int maxBits) : maxBits_(maxBits) {
        Resize(std::max(kMinBits, std::min(firstBits, maxBits)));
    }

    Look Find(std::uint64_t hash, int me) const {
        const std::uint64_t packed = At(hash).load(std::memory_order_relaxed);
        if (((packed ^ hash) >> kLowBits) != 0) return {};
        const int owner = static_cast<int>((packed >> kBoundBits) & kOwnerMask);
        if (owner != 0 && owner != me + 1) return {0, true};
        return {static_cast<int>(packed & kBoundMask), false};
    }
    // Thread `me` is working on the position, which it takes to need `bound` moves meanwhile.
    void Mark(std::uint64_t hash, int bound, int me) { Put(hash, bound, static_cast<std::uint64_t>(me + 1)); }
    // A search below the position has finished and proven `bound`.
    void Store(std::uint64_t hash, int bound) { Put(hash, bound, 0); }
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&At(hash)); }

    // Makes room for about one entry a position searched, moving the entries over; only while no
    // thread searches.
    void GrowFor(std::uint64_t positions) {
        int bits = bits_;
        while (bits < maxBits_ && (std::uint64_t{1} << bits) < positions) ++bits;
        if (bits == bits_) return;
        std::vector<std::atomic<std::uint64_t>> old = std::move(entries_);
        Resize(bits);
        for (std::size_t i = 0; i < old.size(); ++i) {
            const std::uint64_t packed = old[i].load(std::memory_order_relaxed);
            if (packed == 0) continue;
            // The place in the old table gives back the hash's low bits.
            const std::uint64_t hash = (packed & ~kLowMask) | (static_cast<std::uint64_t>(i) & kLowMask);
            At(hash).store(packed, std::memory_order_relaxed);
        }
    }

private:
    static constexpr int kBoundBits = 12;
    static constexpr int kLowBits = 16;
    static constexpr int kMinBits = kLowBits;  // so that a place gives back all the low bits
    static constexpr std::uint64_t kBoundMask = (std::uint64_t{1} << kBoundBits) - 1;
    static constexpr std::uint64_t kOwnerMask = (std::uint64_t{1} << (kLowBits - kBoundBits)) - 1;
    static constexpr std::uint64_t kLowMask = (std::uint64_t{1} << kLowBits) - 1;
    static_assert(kUnreachable + kMaxAtoms <= static_cast<int>(kBoundMask), "every bound fits its bits");

public:
    // The most threads whose marks an entry can tell apart.
    static constexpr int kThreadsMax = static_cast<int>(kOwnerMask);

private:
    void Put(std::uint64_t hash, int bound, std::uint64_t owner) {
        const std::uint64_t kept = static_cast<std::uint64_t>(std::clamp<int>(bound, 0, static_cast<int>(kBoundMask)));
        At(hash).store((hash & ~kLowMask) | (owner << kBoundBits) | kept, std::memory_order_relaxed);
    }
    std::atomic<std::uint64_t>& At(std::uint64_t hash) const {
        return entries_[static_cast<std::size_t>(hash & mask_)];
    }
    void Resize(int bits) {
        entries_ = std::vector<std::atomic<std::uint64_t>>(std::size_t{1} << bits);
        bits_ = bits;
        mask_ = (std::uint64_t{1} << bits) - 1;
    }

    mutable std::vector<std::atomic<std::uint64_t>> entries_;
    int bits_ = 0;
    const int maxBits_;
    std::uint64_t mask_ = 0;
};

// IDA* from the problem's start on `judges.size()` threads, one judge each (a judge keeps tables
// of its own as it goes). Each round the threads start from the root together, each with its
// own first moves, and skip, for as long as they have other moves to search, the positions that
// another thread is working on; a round ends when every thread has finished it, so that a round
// without a solution has been searched whole. The first way to the goal found in a round is as
// short as any, since the rounds before proved that none is shorter.
class SharedIdaSearch {
public:
    // `halt`, when given, stops the search as the options' stop flag does.
    SharedIdaSearch(const Problem& pb, const PlacementTable& table, const std::vector<ChildJudge<false>*>& judges,
                    const SolveOptions& options, const std::atomic<bool>* halt = nullptr)
        : pb_(pb),
          halt_(halt),
          table_(table),
          judges_(judges),
          options_(options),
          maxMoves_(std::min(options.MaxMoves, kMovesMax)),
          tt_(kFirstTableBits, options.TableBits) {
        if (options.SecondsLimit > 0.0) {
            deadline_ =
                std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(options.SecondsLimit));
        }
    }

    SolveResult Run() {
        SolveResult result;
        SearchPosition root(pb_, table_, 1);
        if (pb_.PlacementCount == 0 || NoPlacementCanBeFinished(pb_, root.Cells())) {
            result.Status = SolveStatus::Unsolvable;
            return result;
        }
        bound_ = root.Bound();
        if (bound_ >= kUnreachable) {
            result.Status = SolveStatus::Unsolvable;
            result.LowerBound = bound_;
            return result;
        }
        const int threads = static_cast<int>(judges_.size());
        std::vector<std::unique_ptr<Worker>> workers;
        for (int t = 0; t < threads; ++t)
            workers.push_back(std::make_unique<Worker>(pb_, table_, *judges_[t], t, maxMoves_));
        while (true) {
            result.LowerBound = bound_;
            if (bound_ > maxMoves_) {
                result.Status = SolveStatus::GaveUp;
                break;
            }
            if (halt_ != nullptr && halt_->load()) over_ = true;
            if (over_) {
                result.Status = SolveStatus::GaveUp;
                break;
            }
            roundFirst_.reset();
            // Small rounds are searched on the calling thread alone: starting threads would cost
            // more than they save. Each round costs a few times the one before.
            const std::uint64_t before = nodes_.load();
            active_ = before - lastRoundStart_ < kParallelFrom ? 1 : threads;
            lastRoundStart_ = before;
            std::vector<int> found(active_, 0);
            const auto searchRound = [&](int t) {
                Worker& w = *workers[t];
                found[t] = Search(w, 0, w.Position.Bound(), LastMove{});
                nodes_.fetch_add(w.Nodes - w.Counted, std::memory_order_relaxed);
                w.Counted = w.Nodes;
            };
            if (active_ == 1) {
                searchRound(0);
            } else {
                std::vector<std::thread> running;
                for (int t = 0; t < active_; ++t) running.emplace_back(searchRound, t);
                for (std::thread& thread : running) thread.join();
            }
            if (solved_) {
                result.Status = SolveStatus::Solved;
                result.Moves = solution_;
                result.LowerBound = static_cast<int>(solution_.size());
                break;
            }
            if (over_) {
                result.Status = SolveStatus::GaveUp;
                break;
            }
            // Every thread has searched the whole round, and each proved that no solution is
            // shorter than its answer; the least of them is the next round's bound.
            bound_ = *std::min_element(found.begin(), found.end());
            if (roundFirst_) provenFirst_ = roundFirst_;
            // A round takes a few times the positions of all before it.
            tt_.GrowFor(4 * nodes_.load());
        }
        result.Nodes = nodes_.load();
        return result;
    }

    // The first move of the best way found when the search gave up, as IdaSearch::BestFirstMove.
    std::optional<game::Move> BestFirstMove() {
        if (provenFirst_) return provenFirst_->Move;
        if (roundFirst_) return roundFirst_->Move;
        return LeastBoundMove(pb_, table_);
    }

private:
    static constexpr int kMovesMax = 250;
    static constexpr int kFirstTableBits = 16;
    static constexpr int kFound = -1;
    static constexpr int kLimit = -2;
    static constexpr std::uint64_t kPollMask = 1023;
    // The positions of a round from which the next is searched on every thread.
    static constexpr std::uint64_t kParallelFrom = 20'000;

    // What one thread searches with.
    struct Worker {
        Worker(const Problem& pb, const PlacementTable& table, ChildJudge<false>& judge, int me, int maxMoves)
            : Position(pb, table, maxMoves + 2), Judge(judge), Me(me) {}
        SearchPosition Position;
        ChildJudge<false>& Judge;
        int Me;
        std::vector<game::Move> Path;
        std::uint64_t Nodes = 0;
        std::uint64_t Counted = 0;  // of Nodes, those added to the search's count
    };

    struct RootChoice {
        game::Move Move;
        int Bound;
    };

    // Every thread adds its positions to the common count now and then and looks at the budget
    // and the stop flag; whoever finds it spent ends the search for all.
    bool OutOfBudget(Worker& w) {
        const std::uint64_t total =
            nodes_.fetch_add(w.Nodes - w.Counted, std::memory_order_relaxed) + (w.Nodes - w.Counted);
        w.Counted = w.Nodes;
        const bool spent = (options_.NodeLimit != 0 && total > options_.NodeLimit) ||
                           (options_.Stop != nullptr && options_.Stop->load(std::memory_order_relaxed)) ||
                           (halt_ != nullptr && halt_->load(std::memory_order_relaxed)) ||
                           (deadline_ && std::chrono::steady_clock::now() >= *deadline_);
        if (spent) over_ = true;
        return spent;
    }

    void NoteRootChild(int from, int dir, int bound) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!roundFirst_ || bound < roundFirst_->Bound) roundFirst_ = RootChoice{MoveOf(from, dir), bound};
    }

    int Search(Worker& w, int g, int h, const LastMove& last) {
        ++w.Nodes;
        if ((w.Nodes & kPollMask) == 0 && OutOfBudget(w)) return kLimit;
        if (over_.load(std::memory_order_relaxed)) return kLimit;
        SearchPosition& position = w.Position;
        if (h == 0 && IsGoal(pb_, position.Cells())) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!solved_) {
                solved_ = true;
                solution_ = w.Path;
            }
            over_ = true;
            return kFound;
        }
        const int room = bound_ - g;
        const int known = std::max(h, tt_.Find(position.Hash(), w.Me).Bound);
        if (known > room) return known;
        tt_.Mark(position.Hash(), room + 1, w.Me);

        int best = room - h <= 1 ? room + 1 : kUnreachable;
        std::array<Child, kChildrenMax> children;
        const int childCount = w.Judge.Children(position, room, h, last, tt_, children.data(), best);
        // Near the root each thread starts with other moves, so that they part at once.
        const int threads = active_;
        const int first = g <= 1 && childCount > 0 ? (w.Me * childCount / threads + g * w.Me) % childCount : 0;
        std::array<std::uint8_t, kChildrenMax> deferred;
        int deferredCount = 0;
        // Searches one child; a child another thread is on waits for the second pass while
        // `mayWait`. Returns kFound or kLimit to end the search, 0 to go on.
        const auto visit = [&](int ci, bool mayWait) {
            const Child& child = children[ci];
            const SharedTable::Look look = tt_.Find(child.Hash, w.Me);
            if (look.OthersBusy && mayWait) {
                deferred[deferredCount++] = static_cast<std::uint8_t>(ci);
                return 0;
            }
            if (1 + look.Bound > room) {
                best = std::min(best, 1 + look.Bound);
                if (g == 0) NoteRootChild(position.Cell(child.Atom), child.Dir, 1 + look.Bound);
                return 0;
            }
            const int from = position.Cell(child.Atom);
            position.Play(child.Atom, child.To, child.Hash);
            w.Path.push_back(MoveOf(from, child.Dir));
            const int result = Search(w, g + 1, position.Bound(), LastMove{child.Atom, from, child.To, child.Dir});
            w.Path.pop_back();
            position.Undo();
            if (result == kFound || result == kLimit) return result;
            best = std::min(best, 1 + result);
            if (g == 0) NoteRootChild(from, child.Dir, 1 + result);
            return 0;
        };
        for (int k = 0; k < childCount; ++k) {
            const int stop = visit((first + k) % childCount, threads > 1);
            if (stop != 0) return stop;
        }
        for (int k = 0; k < deferredCount; ++k) {
            const int stop = visit(deferred[k], false);
            if (stop != 0) return stop;
        }
        tt_.Store(position.Hash(), best);
        return best;
    }

    const Problem& pb_;
    const std::atomic<bool>* halt_;
    const PlacementTable& table_;
    const std::vector<ChildJudge<false>*>& judges_;
    const SolveOptions& options_;
    const int maxMoves_;
    SharedTable tt_;
    int bound_ = 0;
    int active_ = 1;  // the threads searching the round under way
    std::uint64_t lastRoundStart_ = 0;
    std::atomic<std::uint64_t> nodes_{0};
    std::atomic<bool> over_{false};  // solved, or out of budget: every thread stops
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::mutex mutex_;  // guards what follows
    bool solved_ = false;
    std::vector<game::Move> solution_;
    std::optional<RootChoice> roundFirst_;
    std::optional<RootChoice> provenFirst_;
};

}  // namespace velmor::solver
