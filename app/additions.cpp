// The additions to the game: undo and redo, and the restart of the level in play.
#include "app/game_form.h"

namespace velmor::app {

void TGameForm::StartAdditions() { History.Begin(State); }

bool TGameForm::AdditionKeyDown(std::uint16_t key, platform::ShiftState shift) {
    const bool undo = key == game::kKeyBackspace || (key == game::kKeyU && !shift.Ctrl) ||
                      (key == game::kKeyZ && shift.Ctrl && !shift.Shift);
    const bool redo = (key == game::kKeyR && !shift.Ctrl) || (key == game::kKeyY && shift.Ctrl) ||
                      (key == game::kKeyZ && shift.Ctrl && shift.Shift);
    if (undo) {
        UndoMove();
    } else if (redo) {
        RedoMove();
    } else if (key == game::kKeyF5) {
        RestartLevelInPlay();
    } else {
        return false;
    }
    return true;
}

void TGameForm::NoteMove(const game::Move& move, game::CellPos stop) {
    if (!Additions) {
        return;
    }
    History.RecordMove(move, stop);
}

TGameForm::LevelLeft TGameForm::NoteLevelLeaving() const {
    LevelLeft left;
    left.Position = game::PositionOf(State);
    // A solved level is never taken back into play, so its start begins a new history.
    if (State.ChosenLevel == State.Level && State.Solved == 0) {
        left.What = History.PathLength() > 0 ? LevelLeft::Kind::Restart : LevelLeft::Kind::AtStart;
    }
    return left;
}

void TGameForm::NoteLevelStart(const LevelLeft& left) {
    if (!Additions) {
        return;
    }
    switch (left.What) {
        case LevelLeft::Kind::Fresh: History.Begin(State); break;
        case LevelLeft::Kind::Restart: History.RecordRestart(left.Position); break;
        // The board is as it was; what could be done again stays so.
        case LevelLeft::Kind::AtStart: break;
    }
}

void TGameForm::UndoMove() {
    // The solved level's count is its result; taking a move back would change it.
    if (State.Solved == 0 && History.Undo(State)) {
        ShowHistoryPosition();
    }
}

void TGameForm::RedoMove() {
    if (State.Solved == 0 && History.Redo(State)) {
        ShowHistoryPosition();
    }
}

void TGameForm::RestartLevelInPlay() {
    // The chooser follows the level that starts, as after Space on the level in play.
    State.ChosenLevel = State.Level;
    StartLevel();
}

void TGameForm::ShowHistoryPosition() {
    // The count may have gone down, and the panel draws it without clearing what stood there, so
    // the window is cleared as at a level start.
    ClearWindow();
    DrawBoard();
}

}  // namespace velmor::app
