// Hints in steps: the proven count of moves still needed, then the move to make, then that move
// played; worked out away from the event thread (app/hint_source.h), so that the window never
// waits for the search.
#include <utility>

#include "app/game_form.h"
#include "app/hint_source.h"
#include "game/match.h"

namespace velmor::app {

struct TGameForm::HintWorker {
    std::unique_ptr<HintSource> Source;
};

bool TGameForm::CanAskHint() const {
    return Additions && Screen == AdditionScreen::None && State.Solved == 0 && State.VictoryShown == 0 &&
           State.ScorePanelShown == 0;
}

void TGameForm::AskHint() {
    if (!CanAskHint()) {
        return;
    }
    if (Hint.Stage == 0) {
        if (!hintWorker_) {
            // The source answers on the event thread, and only while it lives, which the form's
            // own life bounds.
            hintWorker_ = std::make_shared<HintWorker>();
            hintWorker_->Source = MakeHintSource(App(), [this](std::uint64_t question, const draw::HintView& answer) {
                TakeHintAnswer(question, answer);
            });
        }
        // The solver knows the level by its start; the board on show is one of its positions.
        game::GameState start = State;
        game::ShowPosition(start, History.Start());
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
        Hint.Question =
            hintWorker_->Source->Ask(game::LayoutOfState(start), State, HintSeconds, HintPositions, optimal);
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
    DrawStripControls();
}

void TGameForm::DropHint() {
    Hint = HintOnShow{};
    ShowHintMove();
    if (hintWorker_) {
        hintWorker_->Source->Drop();
    }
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
