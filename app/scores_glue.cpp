// The form's side of the high scores: the file, one level's table, recording a result, and the
// high-score panel's showing and closing.
#include "app/game_form.h"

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
    scores::SaveOutcome outcome;
    App().SaveSharedFile(scores::kScoreFileName,
                         [&] { outcome = scores::SaveScoreFile(State, scores::kScoreFileName); });
    // The panel saves on every repaint, so a file that cannot be written would otherwise bring
    // the error box back each time the window is drawn; the player is told once per run.
    if (const auto message = ScoreSaveNotice.Take(outcome)) {
        App().ShowError(*message);
    }
}

void TGameForm::ShowScores() {
    State.ScorePanelShown = 1;
    DrawScorePanel();
    SaveScoreFile();
}

void TGameForm::CloseScorePanel() {
    State.ScorePanelShown = 0;
    ClearWindow();
    DrawBoard();
}

void TGameForm::RecordResult() { scores::RecordResult(State, Edit1.Text()); }

void TGameForm::Edit1Paste(std::string& text) {
    // Pasted text skips the key-press filter; without this a name could begin with "*" and turn
    // its record into a section header, or carry a line break into the file.
    text = scores::RecordName(text);
}

}  // namespace velmor::app
