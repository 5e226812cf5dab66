// The high-score panel drawn over the board, and its closing.
// Not yet built in full: the grey box and its mode flag only; the table, the Ok box and the
// saving of the file come with the high-score work.
#include "app/game_form.h"

namespace velmor::app {

void TGameForm::ShowScores() {
    State.ScorePanelShown = 1;
    Canvas.Brush.Color = platform::clGray;
    Canvas.Rectangle(206, 40, 553, 410);
}

void TGameForm::CloseScorePanel() {
    State.ScorePanelShown = 0;
    ClearWindow();
    DrawBoard();
}

}  // namespace velmor::app
