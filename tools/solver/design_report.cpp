// The designer's figures of a level: its plans among all optimal solutions, and the shape of a
// stored solution.
#include "tools/solver/design_report.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

#include "solver/child_judge.h"
#include "solver/lower_bound.h"
#include "solver/problem.h"
#include "solver/search_position.h"
#include "solver/solutions_file.h"
#include "solver/solver.h"
#include "tools/solver/level_check.h"
#include "tools/solver/level_report.h"

namespace velmor::tools {
namespace {

// A well-mixed 64-bit number for each slide. A plan's key is the sum of its slides' numbers, so
// that the order of the slides does not change it and a slide made twice counts twice; two
// different plans share a key only by a chance of about one in 2^64 per pair.
std::uint64_t SlideKey(int kind, int from, int to) {
    std::uint64_t x = (static_cast<std::uint64_t>(kind) << 16 | static_cast<std::uint64_t>(from) << 8 |
                       static_cast<std::uint64_t>(to)) +
                      0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// For positions from which no optimal solution follows (most of those the count meets), the
// fewest moves each is known to need, which is more than it had left when it was searched. They
// need no set of plans, so they are kept apart in an open table: the top 56 bits of the
// position's key beside the moves, an eighth of the memory a map entry takes.
class DeadEnds {
public:
    // The moves the position is known to need; 0 when it was never found a dead end.
    int Needs(std::uint64_t position) const {
        if (slots_.empty()) return 0;
        const std::uint64_t key = Key(position);
        for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == kEmpty) return 0;
            if ((slots_[i] & ~kMoves) == key) return static_cast<int>(slots_[i] & kMoves);
        }
    }
    // Asks the processor to fetch the position's first slot, so that a later Needs finds it in
    // the cache: the table is far larger than the caches, and the count asks it about every
    // child of a position before it plays any.
    void Prefetch(std::uint64_t position) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Home(Key(position))]);
    }
    void Remember(std::uint64_t position, int needs) {
        if (2 * (size_ + 1) > slots_.size()) Grow();
        Put(Key(position) | static_cast<std::uint64_t>(std::min(needs, static_cast<int>(kMoves))));
    }

private:
    static constexpr std::uint64_t kEmpty = 0;
    static constexpr std::uint64_t kMoves = 0xFF;
    // A key's top bits all zero would read as an empty slot, so one of them is always set: one
    // more pair of positions that may clash, as any two may by a chance of one in 2^55.
    static std::uint64_t Key(std::uint64_t position) { return (position & ~kMoves) | (1ull << 63); }
    std::size_t Home(std::uint64_t key) const { return static_cast<std::size_t>(key >> 8) & (slots_.size() - 1); }
    void Put(std::uint64_t entry) {
        std::size_t i = Home(entry & ~kMoves);
        while (slots_[i] != kEmpty && (slots_[i] & ~kMoves) != (entry & ~kMoves)) i = (i + 1) & (slots_.size() - 1);
        if (slots_[i] == kEmpty) {
            ++size_;
            slots_[i] = entry;
        } else {
            slots_[i] = std::max(slots_[i], entry);
        }
    }
    void Grow() {
        std::vector<std::uint64_t> old = std::move(slots_);
        slots_.assign(old.empty() ? 1024 : 2 * old.size(), kEmpty);
        size_ = 0;
        for (const std::uint64_t entry : old) {
            if (entry != kEmpty) Put(entry);
        }
    }
    std::vector<std::uint64_t> slots_;
    std::size_t size_ = 0;
};

// The count searches every position from which the rest of an optimal solution may follow, once
// for each number of moves left, and keeps for each the keys of the plans that finish from it.
class PlanSearch {
public:
    PlanSearch(const game::LevelLayout& level, const PlanCountOptions& options)
        : pb_(solver::PrepareProblem(level)), table_(pb_), options_(options) {
        table_.BuildPairTables();
    }

    PlanCount Run(int optimum) {
        PlanCount count;
        if (pb_.PlacementCount == 0 || optimum < 0) return count;
        // The position keeps the bound's costs move by move, as the solver's search does, so
        // that a slide works out only its own atom's group again instead of the whole bound.
        position_.emplace(pb_, table_, optimum + 2);
        int needs = 0;
        const std::vector<std::uint64_t>& plans = Suffixes(optimum, needs);
        count.Positions = positions_;
        if (gaveUp_) return count;
        count.Counted = true;
        count.MoreThanLimit = overflow_;
        count.Plans = overflow_ ? options_.Limit : static_cast<int>(plans.size());
        return count;
    }

private:
    // The keys of the plans that finish the molecule from the current position in exactly
    // `left` moves. Which plans follow depends only on the position and the moves left, so each
    // such pair is searched once. For a position that cannot be finished in time, `needs` is
    // set to the fewest moves it is now known to need (more than `left`): the lower bound, or
    // one more than the least that its children need, which is remembered, so that meeting it
    // again later in the search is settled at once.
    const std::vector<std::uint64_t>& Suffixes(int left, int& needs) {
        static const std::vector<std::uint64_t> kNone;
        static const std::vector<std::uint64_t> kDone{0};
        solver::SearchPosition& position = *position_;
        if (left == 0) {
            needs = 1;
            return solver::IsGoal(pb_, position.Cells()) ? kDone : kNone;
        }
        // The tables first, since they are cheaper than the bound.
        const std::uint64_t hash = position.Hash();
        needs = dead_.Needs(hash);
        if (needs > left) return kNone;
        const std::uint64_t key = hash ^ (static_cast<std::uint64_t>(left) * 0xD6E8FEB86659FD93ull);
        if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
        needs = position.Bound();
        if (needs > left) return kNone;
        if (++positions_ > options_.PositionLimit) {
            gaveUp_ = true;
            return kNone;
        }
        // Every move of the position first, their entries in the table of dead ends on their
        // way from memory while the others are found.
        std::array<solver::Child, solver::kChildrenMax> children;
        int childCount = 0;
        for (int slot = 0; slot < pb_.AtomCount; ++slot) {
            const int from = position.Cell(slot);
            for (int dir = 0; dir < 4; ++dir) {
                const int to = position.Board().SlideStop(from, dir);
                if (to == from) continue;
                const std::uint64_t childHash = position.HashAfter(slot, to);
                dead_.Prefetch(childHash);
                children[static_cast<std::size_t>(childCount++)] = {static_cast<std::uint8_t>(slot),
                                                                    static_cast<std::uint8_t>(dir),
                                                                    static_cast<std::uint8_t>(to), childHash};
            }
        }
        std::vector<std::uint64_t> plans;
        int childNeeds = solver::kUnreachable;
        for (int ci = 0; ci < childCount && !Stopped(); ++ci) {
            const solver::Child& child = children[static_cast<std::size_t>(ci)];
            // A child already known to need more than it has left is settled without playing it.
            if (const int known = dead_.Needs(child.Hash); known > left - 1) {
                childNeeds = std::min(childNeeds, known);
            } else {
                const int from = position.Cell(child.Atom);
                position.Play(child.Atom, child.To, child.Hash);
                int needsThere = 0;
                const std::vector<std::uint64_t>& rest = Suffixes(left - 1, needsThere);
                if (rest.empty()) childNeeds = std::min(childNeeds, needsThere);
                const std::uint64_t slide = SlideKey(pb_.AtomKind[child.Atom], from, child.To);
                for (const std::uint64_t plan : rest) plans.push_back(plan + slide);
                position.Undo();
            }
            // After the last move of each atom, the plans found so far are made unique.
            const bool atomDone = ci + 1 == childCount || children[static_cast<std::size_t>(ci + 1)].Atom != child.Atom;
            if (!atomDone || Stopped()) continue;
            std::sort(plans.begin(), plans.end());
            plans.erase(std::unique(plans.begin(), plans.end()), plans.end());
            // Every plan that finishes from here gives a different whole plan with the same
            // moves before it, so a position with more than the limit settles the count.
            if (static_cast<int>(plans.size()) > options_.Limit) overflow_ = true;
        }
        if (Stopped()) return kNone;
        if (plans.empty()) {
            needs = std::max(left + 1, std::min(childNeeds + 1, solver::kUnreachable));
            dead_.Remember(hash, needs);
            return kNone;
        }
        return memo_.emplace(key, std::move(plans)).first->second;
    }

    bool Stopped() const { return overflow_ || gaveUp_; }

    const solver::Problem pb_;
    solver::PlacementTable table_;
    PlanCountOptions options_;
    std::optional<solver::SearchPosition> position_;
    std::unordered_map<std::uint64_t, std::vector<std::uint64_t>> memo_;
    DeadEnds dead_;
    std::uint64_t positions_ = 0;
    bool overflow_ = false;
    bool gaveUp_ = false;
};

}  // namespace

PlanCount CountPlans(const game::LevelLayout& level, int optimum, const PlanCountOptions& options) {
    PlanSearch search(level, options);
    return search.Run(optimum);
}

std::optional<SolutionShape> ShapeOfSolution(const game::LevelLayout& level, const std::vector<game::Move>& moves) {
    const solver::Problem pb = solver::PrepareProblem(level);
    game::GameState state = solver::StateOfLevel(level);
    // Where each atom stands, by the order in which the board lists them, followed move by move
    // so that the same atom keeps its number wherever it goes.
    std::vector<game::CellPos> atoms;
    for (int r = 1; r <= state.BoardRows; ++r) {
        for (int c = 1; c <= state.BoardWidth; ++c) {
            if (game::IsAtom(game::BoardCell(state, r, c))) atoms.push_back({r, c});
        }
    }
    struct Step {
        std::size_t Atom;
        game::CellPos From;
        game::CellPos To;
    };
    std::vector<Step> steps;
    for (const game::Move& move : moves) {
        const auto atom = std::find(atoms.begin(), atoms.end(), move.Cell);
        if (atom == atoms.end()) return std::nullopt;
        const game::SlidePath path = game::TraceSlide(state, move.Cell, move.Dir);
        if (path.Length == 0 || !game::PlayMove(state, move)) return std::nullopt;
        steps.push_back({static_cast<std::size_t>(atom - atoms.begin()), move.Cell, path.Stop()});
        *atom = path.Stop();
    }

    SolutionShape shape;
    int walk = 0;
    std::size_t turns = 0;
    std::vector<std::size_t> turnAtoms;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const int home = solver::CellOf(atoms[s.Atom].Row, atoms[s.Atom].Col);
        const bool nearer = pb.Distance(home, solver::CellOf(s.From.Row, s.From.Col)) ==
                            pb.Distance(home, solver::CellOf(s.To.Row, s.To.Col)) + 1;
        const bool sameAtom = i > 0 && steps[i - 1].Atom == s.Atom;
        walk = !nearer ? 0 : sameAtom && walk > 0 ? walk + 1 : 1;
        shape.LongestSoloWalk = std::max(shape.LongestSoloWalk, walk);
        if (sameAtom) continue;
        // A new turn: it goes on an alternation when its atom took the turn before the last one.
        turnAtoms.push_back(s.Atom);
        const std::size_t n = turnAtoms.size();
        turns = n >= 3 && turnAtoms[n - 3] == s.Atom ? turns + 1 : std::min<std::size_t>(n, 2);
        shape.LongestAlternation = std::max(shape.LongestAlternation, static_cast<int>(turns));
    }
    return shape;
}

void AddDesignFigures(LevelReport& level, const PlanCountOptions& options) {
    if (!level.Searched) return;
    if (const std::optional<int> optimum = level.Optimum()) level.Plans = CountPlans(*level.Layout, *optimum, options);
    const bool storedWins = level.StoredMoves != nullptr && !level.StoredMoves->empty() &&
                            solver::ReplayProblem(*level.Layout, *level.StoredMoves).empty();
    level.Shape = ShapeOfSolution(*level.Layout, storedWins ? *level.StoredMoves : level.Result.Moves);
}

void JudgeLastLevelDesign(bool enforced, LevelReport& level) {
    const auto judge = [&](const char* rule, bool ok, const std::string& problem) {
        RuleVerdict verdict{rule, ok, enforced, {}};
        if (!ok) verdict.Problems.push_back(problem);
        level.Rules.push_back(std::move(verdict));
    };
    const std::string last = "each of the last ten levels ";
    const int moves = level.Optimum().value_or(level.Result.LowerBound);
    judge("length", moves <= kLastLevelsMovesMost,
          std::to_string(moves) + " moves, but " + last + "takes at most " + std::to_string(kLastLevelsMovesMost));
    if (!level.Plans || !level.Plans->Counted) {
        judge("plans", false,
              level.Plans
                  ? "its plans were not counted within " + std::to_string(level.Plans->Positions - 1) + " positions"
                  : std::string("its plans are not counted, since its optimum is not proven"));
    } else {
        const PlanCount& plans = *level.Plans;
        judge("plans", !plans.MoreThanLimit && plans.Plans <= kLastLevelsPlansMost,
              (plans.MoreThanLimit ? "more than " : "") + std::to_string(plans.Plans) + " plans, but " + last +
                  "has at most " + std::to_string(kLastLevelsPlansMost));
    }
    if (level.Shape) {
        judge("solo_walk", level.Shape->LongestSoloWalk <= kLastLevelsSoloWalkMost,
              "one atom walks " + std::to_string(level.Shape->LongestSoloWalk) + " moves on end, but " + last +
                  "walks at most " + std::to_string(kLastLevelsSoloWalkMost));
        judge("alternation", level.Shape->LongestAlternation <= kLastLevelsAlternationMost,
              "two atoms take " + std::to_string(level.Shape->LongestAlternation) + " turns in a row, but " + last +
                  "has at most " + std::to_string(kLastLevelsAlternationMost));
    }
    judge("placements", level.Placements >= kLastLevelsPlacementsLeast,
          "the molecule fits in " + std::to_string(level.Placements) + " place" + (level.Placements == 1 ? "" : "s") +
              ", but on " + last + "it fits in at least " + std::to_string(kLastLevelsPlacementsLeast));
}

}  // namespace velmor::tools
