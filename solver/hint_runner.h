// A worker thread that computes hints off the caller's thread, always for the newest position
// asked about, and hands each answer back through a callback.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "game/game_state.h"
#include "game/level_file.h"
#include "solver/hint.h"

namespace velmor::solver {

// Computes hints on a thread of its own. Each question replaces the one before: the search for an
// older position is stopped, and its answer is never handed over once a newer question (or
// Drop) has come. The answer goes to the callback on the worker thread, with the number that Ask
// returned; the callback should only pass it on (post an event to the window) and must not call
// the runner. The worker sleeps while there is nothing to do.
class HintRunner {
public:
    using Answer = std::function<void(std::uint64_t question, const Hint& hint)>;
    using Started = std::function<void(std::uint64_t question)>;

    // `started`, when given, hears on the worker thread of each question it begins to work on
    // (for a window that shows that a hint is on its way).
    explicit HintRunner(Answer answer, Started started = {});
    ~HintRunner();
    HintRunner(const HintRunner&) = delete;
    HintRunner& operator=(const HintRunner&) = delete;

    // Asks for the hint of `position` on `level`, returns at once with the question's number. A
    // level's tables are kept from one question to the next while the level stays the same.
    // `optimalSolution`, when not empty, is a solution of the level from its start known to be
    // optimal (its par), which answers every position on it at once (HintEngine).
    std::uint64_t Ask(const game::LevelLayout& level, const game::GameState& position, const HintBudget& budget,
                      const std::vector<game::Move>& optimalSolution = {});

    // The position has changed: whatever is being computed is stopped and never answered.
    void Drop();

private:
    struct Question {
        std::uint64_t Number = 0;
        game::LevelLayout Level;
        game::GameState Position;
        HintBudget Budget;
        std::vector<game::Move> Solution;
    };

    void Work();

    Answer answer_;
    Started started_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Question> pending_;
    std::uint64_t newest_ = 0;  // the number of the last question asked; a Drop counts as one
    std::atomic<bool> stop_{false};
    bool quit_ = false;
    std::unique_ptr<HintEngine> engine_;  // the worker's alone
    std::thread worker_;
};

}  // namespace velmor::solver
