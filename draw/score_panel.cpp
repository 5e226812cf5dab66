// The high-score panel drawn over the board.
#include "app/game_form.h"

#include <string>

#include "game/layout.h"

namespace velmor::app {

void TGameForm::DrawScorePanel() {
    // The side panel leaves black font and pen behind; they are set here all the same, so the
    // panel never depends on which drawing ran last.
    Canvas.Font.Color = platform::clBlack;
    Canvas.Pen.Color = platform::clBlack;

    Canvas.Brush.Color = platform::clGray;
    DrawBox(game::kScorePanelBox);
    Canvas.Font.Size = 18;
    Canvas.Font.Name = "Courier new";
    Canvas.Font.Bold = true;
    Canvas.TextOut(260, 52, " High scores (" + std::to_string(State.Level) + ") ");

    Canvas.Brush.Color = platform::clSilver;
    Canvas.Font.Size = 20;
    // Every entry of the table is drawn, also those of a long section from an edited file; they
    // run on below the box rather than being hidden.
    int i = 0;
    for (const std::string& entry : State.ScoreTable) {
        ++i;
        Canvas.TextOut(242, 37 * i + 60, " " + entry + " ");
    }
    DrawBox(game::kOkBox);
    Canvas.Font.Size = 18;
    Canvas.TextOut(366, 360, "Ok");
    Canvas.Font.Bold = false;
}

}  // namespace velmor::app
