// Proves the fewest moves of levels on a thread of its own, one level after another, for a level
// file that comes without stored solutions.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "game/level_file.h"
#include "solver/solver.h"

namespace velmor::solver {

// How much one level's proof may search: positions and seconds, 0 for no limit. A proof that
// runs out of either proves nothing, and nothing is said of the level's par.
struct ParBudget {
    std::uint64_t Positions = 0;
    double Seconds = 0.0;
    // The transposition table grows to at most 2^TableBits entries of eight bytes: a proof in the
    // background keeps to a modest share of the memory of a game that is being played.
    int TableBits = 22;
};

// The proof of one level: a proven optimal solution (its length is the par), or nothing proven.
struct ParProof {
    bool Proven = false;
    std::vector<game::Move> Moves;
    std::uint64_t Positions = 0;
};

// The proof of one level with the solver's full search, the same that velmor-solve runs.
ParProof ProvePar(const game::LevelLayout& level, const ParBudget& budget, const std::atomic<bool>* stop = nullptr);

// Works the levels asked for through in order, on one thread that sleeps while there is nothing to
// do. Each answer goes to the callback on that thread, which should only pass it on (post an event
// to the window) and must not call the prover. The destructor stops the proof under way at once
// and waits for the thread, so that a game that ends is never held up by a proof.
class ParProver {
public:
    using Answer = std::function<void(int level, const game::LevelLayout& layout, const ParProof& proof)>;

    explicit ParProver(Answer answer);
    ~ParProver();
    ParProver(const ParProver&) = delete;
    ParProver& operator=(const ParProver&) = delete;

    // Adds a level to prove after those asked before; returns at once.
    void Ask(int level, const game::LevelLayout& layout, const ParBudget& budget);

private:
    struct Question {
        int Level = 0;
        game::LevelLayout Layout;
        ParBudget Budget;
    };

    void Work();

    Answer answer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Question> pending_;
    std::atomic<bool> stop_{false};
    bool quit_ = false;
    std::thread worker_;
};

}  // namespace velmor::solver
