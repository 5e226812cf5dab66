// The additions to the game: undo and redo, the restart of the level in play, the strip of
// controls and the par of each level.
#include "app/game_form.h"
#include "draw/strip.h"
#include "game/level_file.h"
#ifdef VELMOR_WITH_PAR
#include "solver/par.h"
#endif

namespace velmor::app {
namespace {

// The solver's stored solutions, shipped in the game directory beside the level file.
[[maybe_unused]] constexpr const char* kSolutionsFileName = "solutions.txt";

}  // namespace

void TGameForm::StartAdditions() {
    History.Begin(State);
    if (!Additions) {
        return;
    }
#ifdef VELMOR_WITH_PAR
    // Solutions that do not belong to this level file give no par at all, without a word: a
    // level file of the player's own simply has none.
    const solver::ParTable par = solver::ReadPar(kSolutionsFileName, game::kLevelFileName);
    const bool stored = par.Error.empty();
    if (stored) {
        Par = par.Par;
        ParSolutions = par.Solutions;
    }
#endif
    LoadProgress();
#ifdef VELMOR_WITH_PAR
    // Without stored solutions of its own the level file's par comes from the game's proofs.
    if (!stored) {
        StartParProofs();
    }
#endif
    ResumeProgress();
    ProveParOfLevelInPlay();
    DrawStripControls();
}

int TGameForm::StripRows() const {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    return Additions ? draw::kStripHeight : 0;
#endif
}

void TGameForm::StripMouseDown(platform::MouseButton button, platform::ShiftState /*shift*/, int x, int y) {
    if (!Additions || button == platform::MouseButton::Right) {
        return;
    }
    const auto index = draw::StripButtonAt(x, y);
    if (!index) {
        return;
    }
    // A button does what its key does where that key works: on the board and the two screens of
    // the additions, never over the high-score panel or the victory screen.
    const std::uint16_t key = draw::kStripButtons[*index].Key;
    if (Screen != AdditionScreen::None) {
        ScreenKeyDown(key);
    } else if (State.VictoryShown == 0 && State.ScorePanelShown == 0) {
        AdditionKeyDown(key, {});
    }
    DrawStripControls();
}

void TGameForm::DrawStripControls() {
    if (StripRows() == 0) {
        return;
    }
    draw::StripView view;
    view.CanUndo = State.Solved == 0 && History.CanUndo();
    view.CanRedo = State.Solved == 0 && History.CanRedo();
    if (const auto solved = SavedProgress.Solved.find(State.Level); solved != SavedProgress.Solved.end()) {
        view.Best = static_cast<int>(solved->second.size());
    }
    if (const auto par = Par.find(State.Level); par != Par.end()) {
        view.Par = par->second;
    }
    view.CanHint = CanAskHint();
    view.Message = StripMessage();
    draw::DrawStrip(Strip, view);
}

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
    } else if (key == game::kKeyL) {
        OpenLevelList();
    } else if (key == game::kKeyF1) {
        OpenHelp();
    } else if ((key == game::kKeyI && !shift.Ctrl && !shift.Alt) || key == game::kKeyF2) {
        AskHint();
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
    DropHint();
    ScheduleProgressSave();
    DrawStripControls();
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
        case LevelLeft::Kind::Fresh:
            History.Begin(State);
            hintUsed_ = false;
            break;
        case LevelLeft::Kind::Restart: History.RecordRestart(left.Position); break;
        // The board is as it was; what could be done again stays so.
        case LevelLeft::Kind::AtStart: break;
    }
    DropHint();
    parMessage_.clear();
    ScheduleProgressSave();
    ProveParOfLevelInPlay();
    DrawStripControls();
}

void TGameForm::UndoMove() {
    // The solved level's count is its result; taking a move back would change it.
    if (State.Solved == 0 && History.Undo(State)) {
        DropHint();
        ShowHistoryPosition();
        ScheduleProgressSave();
    }
}

void TGameForm::RedoMove() {
    if (State.Solved == 0 && History.Redo(State)) {
        DropHint();
        ShowHistoryPosition();
        ScheduleProgressSave();
    }
}

void TGameForm::RestartLevelInPlay() {
    // The chooser follows the level that starts, as after Space on the level in play.
    State.ChosenLevel = State.Level;
    StartLevel();
}

void TGameForm::NoteVictory() {
    if (!Additions) {
        return;
    }
    scores::RecordSolution(SavedProgress, State.Level, History.Path(), hintUsed_);
    NoteParAfterVictory();
    // At once, as the high scores are: a game closed during the victory keeps it.
    SaveProgress();
    DrawStripControls();
}

void TGameForm::ShowHistoryPosition() {
    // The count may have gone down, and the panel draws it without clearing what stood there, so
    // the window is cleared as at a level start.
    ClearWindow();
    DrawBoard();
    DrawStripControls();
}

}  // namespace velmor::app
