// The victory's pictures: the banner, and the victory screen.
#include "app/game_form.h"

#include "game/layout.h"

namespace velmor::app {
namespace {

constexpr const char* kVictoryBanner = " V i c t o r y ! ";

}  // namespace

void TGameForm::DrawBanner() {
    Canvas.Font.Size = 19;
    Canvas.Brush.Color = platform::clRed;
    Canvas.TextOut(10, 265, kVictoryBanner);
}

void TGameForm::DrawVictoryScreen() {
    ClearWindow();
    Canvas.Draw(game::kTitlePictureX, game::kTitlePictureY, TitleBitmap);
    Canvas.Draw(game::kFinishPictureX, game::kFinishPictureY, FinishBitmap);
}

}  // namespace velmor::app
