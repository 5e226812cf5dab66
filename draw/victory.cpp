// The victory's pictures: the banner at the moment a molecule is completed, and the victory screen.
#include "app/game_form.h"

#include "game/layout.h"

namespace velmor::app {
namespace {

constexpr const char* kVictoryBanner = " V i c t o r y ! ";

}  // namespace

void TGameForm::DrawVictoryBanner() {
    // The banner keeps the font name, colour and style that the side panel left on the canvas.
    Canvas.Font.Size = 19;
    Canvas.Brush.Color = platform::clRed;
    Canvas.TextOut(10, 265, kVictoryBanner);
    DrawCursorMarker(State.CursorRow, State.CursorCol, platform::clLime);
}

void TGameForm::DrawVictoryScreen() {
    ClearWindow();
    Canvas.Draw(game::kTitlePictureX, game::kTitlePictureY, TitleBitmap);
    Canvas.Draw(game::kFinishPictureX, game::kFinishPictureY, FinishBitmap);
}

}  // namespace velmor::app
