// Hints in steps: the proven count of moves still needed, then the move to make, then that move
// played; worked out on a thread of their own, so that the window never waits for the search.
#include <utility>

#include "app/game_form.h"
#include "game/match.h"
#include "platform/application.h"
#ifdef VELMOR_WITH_PAR
#include "solver/hint.h"
#include "solver/hint_runner.h"
#endif

namespace velmor::app {

struct TGameForm::HintWorker {
#ifdef VELMOR_WITH_PAR
    std::unique_ptr<solver::HintRunner> Runner;
#endif
};

namespace {

#ifdef VELMOR_WITH_PAR
draw::HintView ViewOf(const solver::Hint& hint) {
    draw::HintView view;
    switch (hint.Status) {
        case solver::HintStatus::Proven: view.What = draw::HintView::Kind::Proven; break;
        case solver::HintStatus::NotProven: view.What = draw::HintView::Kind::NotProven; break;
        case solver::HintStatus::NoWay: view.What = draw::HintView::Kind::NoWay; break;
        case solver::HintStatus::NotThisLevel: view.What = draw::HintView::Kind::NotThisLevel; break;
    }
    view.Moves = hint.Moves;
    view.First = hint.First;
    return view;
}
#endif

}  // namespace

bool TGameForm::CanAskHint() const {
#ifdef VELMOR_WITH_PAR
    return Additions && Screen == AdditionScreen::None && State.Solved == 0 && State.VictoryShown == 0 &&
           State.ScorePanelShown == 0;
#else
    // The page is built without the solver, so it has no hints yet.
    return false;
#endif
}

void TGameForm::AskHint() {
    if (!CanAskHint()) {
        return;
    }
#ifdef VELMOR_WITH_PAR
    if (Hint.Stage == 0) {
        if (!hintWorker_) {
            auto worker = std::make_shared<HintWorker>();
            // The answer comes on the worker's thread and only crosses to the event thread there;
            // a form that has gone meanwhile has taken its worker with it, which the weak pointer
            // sees.
            std::weak_ptr<HintWorker> weak = worker;
            platform::Application& app = App();
            worker->Runner = std::make_unique<solver::HintRunner>(
                [&app, weak, this](std::uint64_t question, const solver::Hint& hint) {
                    app.PostFromAnyThread([weak, this, question, view = ViewOf(hint)] {
                        if (weak.lock()) {
                            TakeHintAnswer(question, view);
                        }
                    });
                });
            hintWorker_ = std::move(worker);
        }
        // The solver knows the level by its start; the board on show is one of its positions.
        game::GameState start = State;
        game::ShowPosition(start, History.Start());
        solver::HintBudget budget;
        budget.Seconds = HintSeconds;
        budget.Positions = HintPositions;
        Hint = HintOnShow{};
        Hint.Stage = 1;
        hintUsed_ = true;
        Hint.Board = State.Board;
        // The level's optimal solution answers every position on it at once; one the player has
        // beaten (a damaged solutions file) is not optimal and is kept from the hints.
        std::vector<game::Move> optimal;
        const auto solution = ParSolutions.find(State.Level);
        const auto par = Par.find(State.Level);
        if (solution != ParSolutions.end() && par != Par.end() &&
            static_cast<int>(solution->second.size()) == par->second) {
            optimal = solution->second;
        }
        Hint.Question = hintWorker_->Runner->Ask(solver::LayoutOfState(start), State, budget, optimal);
    } else if (Hint.Stage == 1) {
        Hint.Stage = 2;
        ShowHintMove();
    } else if (Hint.Answer && Hint.Answer->First &&
               (Hint.Answer->What == draw::HintView::Kind::Proven ||
                Hint.Answer->What == draw::HintView::Kind::NotProven)) {
        // The third step plays the move as the player would: the atom selected, then the arrow.
        // The slide's record of the move drops the hint, whose position is gone.
        const game::Move move = *Hint.Answer->First;
        RestoreCursorBackground();
        State.CursorRow = static_cast<std::uint8_t>(move.Cell.Row);
        State.CursorCol = static_cast<std::uint8_t>(move.Cell.Col);
        State.KeyCode = game::kKeyEnter;
        PlaceCursor();
        if (State.Selected == 1) {
            State.KeyCode = game::KeyOfDirection(move.Dir);
            SlideAtom();
        }
    }
#endif
    DrawStripControls();
}

void TGameForm::DropHint() {
    Hint = HintOnShow{};
    ShowHintMove();
#ifdef VELMOR_WITH_PAR
    if (hintWorker_) {
        hintWorker_->Runner->Drop();
    }
#endif
}

void TGameForm::TakeHintAnswer(std::uint64_t question, const draw::HintView& answer) {
    // The runner answers only its newest question, but a position may have changed without a
    // new question; the board it was asked for is the last word.
    if (Hint.Stage == 0 || question != Hint.Question || Hint.Board != State.Board) {
        return;
    }
    Hint.Answer = answer;
    ShowHintMove();
    DrawStripControls();
}

std::string TGameForm::StripMessage() const {
    if (Screen == AdditionScreen::Playback && Playback) {
        return Playback->Line() + "   Left, Right: a move   Space: play, pause   Esc: back";
    }
    if (Hint.Stage > 0) {
        return draw::HintMessage(Hint.Stage, Hint.Answer);
    }
    return parMessage_;
}

void TGameForm::NoteParAfterVictory() {
    const auto par = Par.find(State.Level);
    if (par == Par.end()) {
        return;
    }
    const int moves = State.Steps;
    bool replayed = false;
    if (moves < par->second) {
        // A proven par cannot be beaten, so either the stored solutions are wrong or the count
        // is. The player's moves, played again from the start through the slide rule, decide.
        game::GameState replay = State;
        game::ShowPosition(replay, History.Start());
        const std::vector<game::Move> path = History.Path();
        bool played = static_cast<int>(path.size()) == moves;
        for (std::size_t i = 0; played && i < path.size(); ++i) {
            played = game::PlayMove(replay, path[i]);
            const bool done = game::MatchMolecule(replay).Complete();
            played = played && done == (i + 1 == path.size());
        }
        replayed = played;
        parMessage_ = draw::ParMessage(moves, par->second, replayed);
        // Said once: from now on the player's result is the level's par.
        if (replayed) {
            par->second = moves;
        }
        return;
    }
    parMessage_ = draw::ParMessage(moves, par->second, replayed);
}

}  // namespace velmor::app
