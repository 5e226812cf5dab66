// The par of a level file that comes without stored solutions: the game proves each level's
// fewest moves on a thread of its own the first time the level is played, keeps the proof in the
// progress file, and shows it as the par from then on. A proof that runs out of its budget shows
// no par; only a search that ran to its end is ever shown.
#include <utility>

#include "app/game_form.h"
#include "game/level_file.h"
#include "platform/application.h"
#ifdef VELMOR_WITH_PAR
#include "solver/hint.h"
#include "solver/par_prover.h"
#include "solver/solutions_file.h"
#endif

namespace velmor::app {
namespace {

#ifdef VELMOR_WITH_PAR
// Level `level` of the level file as the game loads it now; none when the file has no such level.
std::optional<game::LevelLayout> LayoutInFile(int level) {
    game::GameState state;
    state.Level = static_cast<std::uint8_t>(level);
    game::LoadLevel(state, game::kLevelFileName);
    if (state.BoardRows == 0) return std::nullopt;
    return solver::LayoutOfState(state);
}
#endif

}  // namespace

struct TGameForm::ParWorker {
#ifdef VELMOR_WITH_PAR
    std::unique_ptr<solver::ParProver> Prover;
#endif
};

void TGameForm::StartParProofs() {
#ifdef VELMOR_WITH_PAR
    parByProof_ = true;
    // The proofs kept from earlier games are checked against the level file as it is now: each
    // must win its level with exactly its last move. One that does not is not shown.
    for (auto kept = SavedProgress.ProvenPar.begin(); kept != SavedProgress.ProvenPar.end();) {
        const auto& [level, moves] = *kept;
        const std::optional<game::LevelLayout> layout = LayoutInFile(level);
        if (!layout || !solver::ReplayProblem(*layout, moves).empty()) {
            // Not shown, and written over by this game's own proof of the level.
            kept = SavedProgress.ProvenPar.erase(kept);
            continue;
        }
        Par[level] = static_cast<int>(moves.size());
        ParSolutions[level] = moves;
        ++kept;
    }
#endif
}

void TGameForm::ProveParOfLevelInPlay() {
#ifdef VELMOR_WITH_PAR
    const int level = State.Level;
    if (!Additions || !parByProof_ || level < 1 || State.BoardRows == 0 || Par.contains(level) ||
        parAsked_.contains(level)) {
        return;
    }
    parAsked_.insert(level);
    if (!parWorker_) {
        auto worker = std::make_shared<ParWorker>();
        // The answer comes on the prover's thread and crosses to the event thread only through the
        // application; a form that has gone meanwhile has taken its worker with it.
        std::weak_ptr<ParWorker> weak = worker;
        platform::Application& app = App();
        worker->Prover = std::make_unique<solver::ParProver>(
            [&app, weak, this](int proven, const game::LevelLayout& layout, const solver::ParProof& proof) {
                std::optional<std::vector<game::Move>> moves;
                if (proof.Proven) moves = proof.Moves;
                app.PostFromAnyThread([weak, this, proven, layout, moves] {
                    if (weak.lock()) {
                        TakeParProof(proven, layout, moves);
                    }
                });
            });
        parWorker_ = std::move(worker);
    }
    // The level as it stands at its start, which is what the level file holds.
    game::GameState start = State;
    game::ShowPosition(start, History.Start());
    solver::ParBudget budget;
    budget.Seconds = ParProofSeconds;
    budget.Positions = ParProofPositions;
    ++parPending_;
    parWorker_->Prover->Ask(level, solver::LayoutOfState(start), budget);
#endif
}

void TGameForm::TakeParProof(int level, const game::LevelLayout& layout,
                             const std::optional<std::vector<game::Move>>& moves) {
    --parPending_;
#ifdef VELMOR_WITH_PAR
    // A proof that ran out of its budget proves nothing: the level shows no par. A proof is of the
    // level as it was asked, which must still be the level of the file.
    if (!moves) {
        return;
    }
    const std::optional<game::LevelLayout> now = LayoutInFile(level);
    if (!now || now->BoardLines != layout.BoardLines || now->MoleculeLines != layout.MoleculeLines ||
        !solver::ReplayProblem(*now, *moves).empty()) {
        return;
    }
    Par[level] = static_cast<int>(moves->size());
    ParSolutions[level] = *moves;
    SavedProgress.ProvenPar[level] = *moves;
    ScheduleProgressSave();
    DrawStripControls();
    if (Screen == AdditionScreen::LevelList) {
        DrawAdditionScreen();
    }
#else
    (void)level;
    (void)layout;
    (void)moves;
#endif
}

bool TGameForm::AwaitingAnswers() const { return parPending_ > 0 || (Hint.Stage > 0 && !Hint.Answer); }

}  // namespace velmor::app
