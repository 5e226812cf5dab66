// The hint worker: one thread, the newest question, answers handed over under the lock.
#include "solver/hint_runner.h"

#include <utility>

namespace velmor::solver {

HintRunner::HintRunner(Answer answer, Started started)
    : answer_(std::move(answer)), started_(std::move(started)), worker_([this] { Work(); }) {}

HintRunner::~HintRunner() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        stop_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

std::uint64_t HintRunner::Ask(const game::LevelLayout& level, const game::GameState& position, const HintBudget& budget,
                              const std::vector<game::Move>& optimalSolution) {
    std::uint64_t number = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        number = ++newest_;
        pending_ = Question{number, level, position, budget, optimalSolution};
        stop_ = true;
    }
    wake_.notify_one();
    return number;
}

void HintRunner::Drop() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++newest_;
    pending_.reset();
    stop_ = true;
}

void HintRunner::Work() {
    while (true) {
        Question question;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
            if (quit_) return;
            question = std::move(*pending_);
            pending_.reset();
            stop_ = false;
        }
        if (started_) started_(question.Number);
        const bool sameLevel = engine_ && engine_->Level().BoardLines == question.Level.BoardLines &&
                               engine_->Level().MoleculeLines == question.Level.MoleculeLines;
        if (!sameLevel) engine_ = std::make_unique<HintEngine>(question.Level);
        if (engine_->OptimalSolution() != question.Solution) engine_->KnowOptimalSolution(question.Solution);
        const Hint hint = engine_->For(question.Position, question.Budget, &stop_);
        engine_->Keep(question.Position, hint);
        // The answer is handed over under the lock, so that no question can come between the
        // test that it is still the newest and its delivery.
        std::lock_guard<std::mutex> lock(mutex_);
        if (question.Number == newest_ && !quit_) answer_(question.Number, hint);
    }
}

}  // namespace velmor::solver
