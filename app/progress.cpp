// The form's side of the progress file: reading it at startup, returning to the saved level, and
// saving it after every change of the game.
#include <cstdio>
#include <exception>
#include <vector>

#include "app/game_form.h"
#include "game/level_file.h"
#include "platform/application.h"

namespace velmor::app {
namespace {

// Bounds the wait for another game's save at startup and after a move, as the high scores do.
constexpr std::chrono::milliseconds kProgressPatience = scores::kSaveLockPatience;

}  // namespace

void TGameForm::TellProgress(const std::string& message) {
    if (!message.empty() && !progressTold_) {
        progressTold_ = true;
        App().ShowError(message);
    }
}

void TGameForm::LoadProgress() {
    // A level file that cannot be read still has a mark, so that its (empty) game is kept apart
    // from the progress of a readable one.
    levelSet_ = scores::LevelSetMark(game::kLevelFileName).value_or("unreadable");
    scores::ProgressOutcome outcome;
    outcome.Now.LevelSet = levelSet_;
    const bool ran = App().SaveSharedFile(scores::kProgressFileName, kProgressPatience, [&] {
        outcome = scores::LoadProgressFile(scores::kProgressFileName, levelSet_, kProgressPatience);
    });
    // Another game that holds the file (or, on the page, another tab that holds the browser's
    // lock of the game's files) keeps this one from reading it now. The game then starts as with
    // no file, without a word: its saves merge with the file, so no solved level is lost, and
    // only the level that was in play is not returned to.
    if (!ran || outcome.Busy) {
        outcome = scores::ProgressOutcome{};
        outcome.Now.LevelSet = levelSet_;
    }
    SavedProgress = outcome.Now;
    // A file that could be neither read nor set aside stays as it is: saving would write over it.
    progressFileLeft_ = !outcome.Message.empty() && outcome.KeptAs.empty();
    TellProgress(outcome.Message);
}

void TGameForm::ResumeProgress() {
    const scores::Progress saved = SavedProgress;
    if (!saved.Name.empty()) {
        Edit1.SetText(saved.Name.substr(0, static_cast<std::size_t>(Edit1.MaxLength)));
    }
    if (saved.Level < 1 || saved.Level > State.LevelCount) {
        return;
    }
    State.ChosenLevel = static_cast<std::uint8_t>(saved.Level);
    StartLevel();
    // Nothing is drawn during startup: the first repaint draws the level as it now stands.
    ClearWindow();
    if (const auto problem = History.Replay(State, saved.Steps, saved.Done)) {
        TellProgress(std::string("The moves of level ") + std::to_string(saved.Level) + " in the progress file " +
                     scores::kProgressFileName + " do not fit the level: " + *problem + ". The level starts afresh.");
        return;
    }
    const game::CellPos cursor = saved.Cursor;
    if (cursor.Row <= State.BoardRows && cursor.Col <= State.BoardWidth) {
        State.CursorRow = static_cast<std::uint8_t>(cursor.Row);
        State.CursorCol = static_cast<std::uint8_t>(cursor.Col);
        State.Selected = saved.Selected && game::IsAtom(game::BoardCell(State, cursor.Row, cursor.Col)) ? 1 : 0;
    }
    // A level that was won stays won: its count is its result, and it is not won a second time.
    State.Solved = saved.Won ? 1 : 0;
}

void TGameForm::ScheduleProgressSave() {
    if (!Additions || progressSaveDue_) {
        return;
    }
    progressSaveDue_ = true;
    App().PostUndrawn([this] {
        if (progressSaveDue_) SaveProgress();
    });
}

void TGameForm::SaveProgress() {
    progressSaveDue_ = false;
    if (!Additions || progressFileLeft_) {
        return;
    }
    scores::Progress mine = SavedProgress;
    mine.LevelSet = levelSet_;
    mine.Name = Edit1.Text();
    mine.Level = State.Level;
    mine.Steps = History.Words();
    mine.Done = History.Done();
    mine.Cursor = {State.CursorRow, State.CursorCol};
    mine.Selected = State.Selected != 0;
    mine.Won = State.Solved != 0;
    scores::ProgressOutcome outcome;
    outcome.Now = mine;
    const bool ran = App().SaveSharedFile(scores::kProgressFileName, kProgressPatience, [&] {
        outcome = scores::SaveProgressFile(scores::kProgressFileName, mine, kProgressPatience);
    });
    // The solved levels of other games that saved meanwhile are the player's too.
    SavedProgress = outcome.Now;
    if (!ran) {
        return;  // another game holds the file; the next change saves it again
    }
    // Another game that keeps the lock is no failure to tell: the next move saves again.
    if (!outcome.Busy) {
        TellProgress(outcome.Message);
    }
}

int TGameForm::MergeSolvedLevels(const scores::Progress& other) {
    int taken = 0;
    for (const auto& [level, moves] : other.Solved) {
        const auto known = SavedProgress.Solved.find(level);
        const bool hadIt = known != SavedProgress.Solved.end();
        const std::vector<game::Move> before = hadIt ? known->second : std::vector<game::Move>{};
        const bool wasHinted = SavedProgress.Hinted.count(level) > 0;
        scores::RecordSolution(SavedProgress, level, moves, other.Hinted.count(level) > 0);
        if (!hadIt || SavedProgress.Solved[level] != before || (SavedProgress.Hinted.count(level) > 0) != wasHinted) {
            ++taken;
        }
    }
    // The levels whose par the other game has proven and this one has not come along, as a save
    // takes them from the file.
    bool newProofs = false;
    for (const auto& [level, moves] : other.ProvenPar) {
        newProofs = SavedProgress.ProvenPar.emplace(level, moves).second || newProofs;
    }
    if (taken > 0 || newProofs) {
        SaveProgress();
    }
    return taken;
}

void TGameForm::SaveDueProgress() noexcept {
    if (!progressSaveDue_) {
        return;
    }
    try {
        SaveProgress();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmor: the progress could not be saved: %s\n", e.what());
    }
}

}  // namespace velmor::app
