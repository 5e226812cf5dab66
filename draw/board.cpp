// The sprite of each cell code, the drawing of the whole board and the clearing of the window.
#include "draw/board.h"

#include <algorithm>
#include <cassert>

#include "draw/panel.h"
#include "game/cell_sprites.h"
#include "game/game_state.h"

namespace velmor::draw {

void DrawCell(platform::Canvas& canvas, const Pictures& pictures, std::uint8_t code, int x, int y) {
    const int number = game::SpriteNumberOf(code);
    assert(number < game::kSpriteFileCount && "a cell sprite is one of Sprites[1] to Sprites[42]");
    if (number >= 0) {
        canvas.Draw(x, y, pictures.Sprites[number + 1]);
    }
}

void DrawBoard(platform::Canvas& canvas, const Pictures& pictures, const game::GameState& state, CursorMarker& marker) {
    // Column by column, each from the top: where sprites overlap, the lower one and the one to the
    // right are drawn last and stay on top.
    const int width = std::min<int>(state.BoardWidth, game::kBoardColsMax);
    const int rows = std::min<int>(state.BoardRows, game::kBoardRowsMax);
    for (int c = 1; c <= width; ++c) {
        for (int r = 1; r <= rows; ++r) {
            DrawCell(canvas, pictures, state.Board[r][c], game::CellLeft(c), game::CellTop(r));
        }
    }
    marker.Capture(canvas, state.CursorRow, state.CursorCol);
    CursorMarker::Draw(canvas, state.CursorRow, state.CursorCol,
                       state.Selected == 0 ? platform::clLime : platform::clYellow);
    DrawPanel(canvas, pictures, state);
}

void DrawBox(platform::Canvas& canvas, const game::Box& box) {
    canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
}

void ClearWindow(platform::Canvas& canvas) {
    canvas.Brush.Color = platform::clBlack;
    DrawBox(canvas, game::kClearedArea);
}

}  // namespace velmor::draw
