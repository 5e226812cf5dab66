// The high-score panel drawn over the board.
#include "draw/score_panel.h"

#include <string>

#include "draw/board.h"
#include "game/game_state.h"
#include "game/layout.h"

namespace velmor::draw {

void DrawScorePanel(platform::Canvas& canvas, const game::GameState& state) {
    // The side panel leaves black font and pen behind; they are set here all the same, so the
    // panel never depends on which drawing ran last.
    canvas.Font.Color = platform::clBlack;
    canvas.Pen.Color = platform::clBlack;

    canvas.Brush.Color = platform::clGray;
    DrawBox(canvas, game::kScorePanelBox);
    canvas.Font.Size = 18;
    canvas.Font.Name = "Courier new";
    canvas.Font.Bold = true;
    canvas.TextOut(game::kScoreTitleAt.X, game::kScoreTitleAt.Y, " High scores (" + std::to_string(state.Level) + ") ");

    canvas.Brush.Color = platform::clSilver;
    canvas.Font.Size = 20;
    // Every entry of the table is drawn, also those of a long section from an edited file; they
    // run on below the box rather than being hidden.
    int i = 0;
    for (const std::string& entry : state.ScoreTable) {
        ++i;
        canvas.TextOut(game::kScoreLineX, game::ScoreLineY(i), " " + entry + " ");
    }
    DrawBox(canvas, game::kOkBox);
    canvas.Font.Size = 18;
    canvas.TextOut(game::kOkLabelAt.X, game::kOkLabelAt.Y, "Ok");
    canvas.Font.Bold = false;
}

}  // namespace velmor::draw
