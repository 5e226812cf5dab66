// The proof of a level's par in the background.
#include "solver/par_prover.h"

#include <utility>

namespace velmor::solver {

// Runs the solver within a budget and passes its moves on only when the search was completed. The
// class does this on one worker thread fed by a queue: Ask appends and wakes, Work takes the
// front, proves it and calls back. The mutex guards the queue and quit_, while stop_ is atomic
// because it is handed to a search that runs without the lock.
ParProof ProvePar(const game::LevelLayout& level, const ParBudget& budget, const std::atomic<bool>* stop) {
    SolveOptions options;
    options.NodeLimit = budget.Positions;
    options.SecondsLimit = budget.Seconds;
    options.TableBits = budget.TableBits;
    options.Stop = stop;
    const SolveResult result = SolveLevel(level, options);
    ParProof proof;
    proof.Positions = result.Nodes;
    // Only a search that ran to its end proves the count; a weighted or stopped one says nothing.
    if (result.Status == SolveStatus::Solved) {
        proof.Proven = true;
        proof.Moves = result.Moves;
    }
    return proof;
}

// Work starts at once, so worker_ must stay the last member, after everything Work uses.
ParProver::ParProver(Answer answer) : answer_(std::move(answer)), worker_([this] { Work(); }) {}

ParProver::~ParProver() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        stop_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void ParProver::Ask(int level, const game::LevelLayout& layout, const ParBudget& budget) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(Question{level, layout, budget});
    }
    wake_.notify_one();
}

void ParProver::Work() {
    while (true) {
        Question question;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !pending_.empty(); });
            if (quit_) return;
            question = std::move(pending_.front());
            pending_.pop_front();
        }
        const ParProof proof = ProvePar(question.Layout, question.Budget, &stop_);
        std::lock_guard<std::mutex> lock(mutex_);
        // Answering under the lock means no answer begins once the destructor has set quit_; a
        // callback that called Ask would lock the same mutex twice.
        if (!quit_) answer_(question.Level, question.Layout, proof);
    }
}

}  // namespace velmor::solver
