// Hints: from any position of a level, the number of moves still needed, proven by the solver,
// and a first move on an optimal path, within a budget and stoppable from another thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/game_state.h"
#include "game/level_file.h"
#include "game/slide.h"

namespace velmor::solver {

// How much a hint may search: positions and seconds, 0 for no limit.
struct HintBudget {
    std::uint64_t Positions = 0;
    double Seconds = 0.0;
    // Before its search the hint looks at up to this many positions nearest first, which on a
    // level with few ways to move sees them all and so can prove that the molecule can no longer
    // be built (the search itself cannot). 0 leaves the search alone.
    std::uint64_t SweepPositions = 20'000;
    // How many threads the search may use, 0 for DefaultHintThreads(). The game is idle while
    // the player waits for a hint, so a hint may take several of the machine's cores.
    int Threads = 0;
};

// The threads a hint uses unless told: as many as the machine has cores, at most four (beyond
// that a hint gains little), and one where there are no threads (the page's worker).
int DefaultHintThreads();

enum class HintStatus {
    Proven,        // Moves is the fewest moves that finish the molecule; First starts such a way
    NotProven,     // the budget ran out or the hint was stopped: Moves is only a lower bound, and
                   // First the most promising move found, not proven to lie on a shortest way
    NoWay,         // the molecule can no longer be finished from this position
    NotThisLevel,  // the position's walls or atoms are not the level's
};

struct Hint {
    HintStatus Status = HintStatus::NotProven;
    int Moves = 0;
    // The move to make next: none when the molecule stands finished (a proven 0) and when no atom
    // can move at all.
    std::optional<game::Move> First;
    // With a proven hint, the whole shortest way, First at its head.
    std::vector<game::Move> Path;
    std::uint64_t Positions = 0;
    double Seconds = 0.0;
};

// Every move of the position that shifts an atom, row by row and in the order of
// game::kDirections.
std::vector<game::Move> LegalMoves(const game::GameState& position);

// The level as the game holds it in its state: the board and the molecule, row by row.
using game::LayoutOfState;

// The solver's view of one level and its lower bound's tables, made once (the pair tables can
// take a noticeable fraction of a second on a large board) and shared by every hint on it.
class HintEngine {
public:
    explicit HintEngine(const game::LevelLayout& level);
    // With a solution of the level from its start that is known to be optimal (its par, proven
    // by the solver): a position the solution passes through needs exactly the rest of it, which
    // the hint then gives at once. A solution that does not win the level with exactly its last
    // move is not optimal and is not used.
    HintEngine(const game::LevelLayout& level, const std::vector<game::Move>& optimalSolution);
    ~HintEngine();
    HintEngine(const HintEngine&) = delete;
    HintEngine& operator=(const HintEngine&) = delete;

    const game::LevelLayout& Level() const;
    // Learns an optimal solution from the level's start later, as the constructor does; an
    // empty one forgets it.
    void KnowOptimalSolution(const std::vector<game::Move>& optimalSolution);
    // The optimal solution the engine goes by, empty when it knows none.
    const std::vector<game::Move>& OptimalSolution() const;
    // Keeps the way of a proven hint for `position`, so that a later hint on any position along
    // it (the player most often plays the hinted move and asks again) is answered at once: the
    // rest of a shortest way is a shortest way. The latest few are kept.
    void Keep(const game::GameState& position, const Hint& hint);

    // The hint for a position of the level (its board; the molecule is the level's). `stop`, when
    // given, is looked at about every thousand positions; setting it from another thread ends the
    // search with a hint that is not proven.
    Hint For(const game::GameState& position, const HintBudget& budget, const std::atomic<bool>* stop = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmor::solver
