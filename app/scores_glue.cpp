// The form's side of the high scores: the file, one level's table, recording a result, and the
// high-score panel's showing and closing.
#include "app/game_form.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/application.h"
#include "scores/record.h"
#include "scores/score_file.h"

namespace velmor::app {

void TGameForm::ReadScoreFile() {
    const game::TextFileReport report = scores::ReadScoreFile(State, scores::kScoreFileName);
    if (report.Refused()) {
        // Said once; the saves that follow fail for the same reason and stay quiet about it.
        ScoreSaveNotice.MarkTold();
        App().ShowError(scores::RefusedScoreFileMessage(scores::kScoreFileName, report.Problem));
    }
}

void TGameForm::LoadScoreTable() { scores::LoadScoreTable(State); }

void TGameForm::SaveScoreFile() {
    // While a retry waits for another game to finish saving, the repaints of the panel try once
    // without waiting, so that the window never stalls on a lock that stays held.
    const bool retrying = ScoreSaveRetry && ScoreSaveRetry->Enabled();
    SaveScoreFile(retrying ? std::chrono::milliseconds(0) : scores::kSaveLockPatience);
}

scores::SaveOutcome TGameForm::SaveScoreFileOnce(std::chrono::milliseconds lockPatience) {
    scores::SaveOutcome outcome;
    if (!App().SaveSharedFile(scores::kScoreFileName, lockPatience,
                              [&] { outcome = scores::SaveScoreFile(State, scores::kScoreFileName, lockPatience); })) {
        outcome = scores::LockedOutSave(State, scores::kScoreFileName);
    }
    return outcome;
}

void TGameForm::SaveScoreFile(std::chrono::milliseconds lockPatience) {
    const bool retrying = ScoreSaveRetry && ScoreSaveRetry->Enabled();
    const scores::SaveOutcome outcome = SaveScoreFileOnce(lockPatience);
    // The panel saves on every repaint, so a file that cannot be written would otherwise bring
    // the error box back each time the window is drawn; the player is told once per run.
    if (const auto message = ScoreSaveNotice.Take(outcome)) {
        App().ShowError(*message);
    }
    // Results that another game's save kept from the file are saved again shortly, so that
    // they do not wait for the next victory or showing of the panel.
    if (outcome.Busy && !retrying) {
        if (!ScoreSaveRetry) {
            ScoreSaveRetry = std::make_unique<platform::Timer>(App());
            ScoreSaveRetry->SetInterval(kScoreSaveRetryInterval);
            // The retry itself waits as a first save does: trying without waiting, it could
            // miss the lock every time another game takes it often.
            ScoreSaveRetry->OnTimer = [this] { SaveScoreFile(scores::kSaveLockPatience); };
        }
        ScoreSaveRetry->SetEnabled(true);
    } else if (!outcome.Busy && ScoreSaveRetry) {
        ScoreSaveRetry->SetEnabled(false);
    }
}

void TGameForm::SaveWaitingResults() noexcept {
    if (!ScoreSaveRetry || !ScoreSaveRetry->Enabled()) {
        return;
    }
    // The game is ending with results that another game's save kept out of the file: the window
    // is going anyway, so this last save may wait longer for the lock rather than lose them.
    try {
        const scores::SaveOutcome outcome = SaveScoreFileOnce(kScoreSaveLastPatience);
        if (!outcome.Saved) {
            std::fprintf(stderr, "velmor: the last results could not be saved: %s\n", outcome.Message.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmor: the last results could not be saved: %s\n", e.what());
    }
}

void TGameForm::ShowScores() {
    State.ScorePanelShown = 1;
    DrawScorePanel();
    SaveScoreFile();
}

void TGameForm::OpenScorePanel() {
    State.ScoreLevel = State.Level;
    LoadScoreTable();
    ShowScores();
}

void TGameForm::CloseScorePanel() {
    State.ScorePanelShown = 0;
    ClearWindow();
    DrawBoard();
}

void TGameForm::RecordResult() { scores::RecordResult(State, Edit1.Text()); }

}  // namespace velmor::app
