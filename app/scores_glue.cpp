// The form's side of the high-score file: reading it, one level's table, saving, and recording a result.
// Not yet built: until the score file routines land, the game runs with an empty table and
// writes nothing.
#include "app/game_form.h"

namespace velmor::app {

void TGameForm::ReadScoreFile() { State.ScoreLines.clear(); }

void TGameForm::LoadScoreTable() {
    State.ScoreTable.clear();
    State.ScoreCount = 0;
}

void TGameForm::SaveScoreFile() {}

void TGameForm::RecordResult() {}

}  // namespace velmor::app
