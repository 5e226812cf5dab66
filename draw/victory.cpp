// The victory screen: the cleared window with the two victory pictures.
#include "draw/victory.h"

#include "draw/board.h"
#include "game/layout.h"

namespace velmor::draw {

void DrawVictoryScreen(platform::Canvas& canvas, const Pictures& pictures) {
    ClearWindow(canvas);
    canvas.Draw(game::kTitlePictureX, game::kTitlePictureY, pictures.TitleBitmap);
    canvas.Draw(game::kFinishPictureX, game::kFinishPictureY, pictures.FinishBitmap);
}

}  // namespace velmor::draw
