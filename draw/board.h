// The board: the sprite of one cell code, the whole board of the current level, the cleared window.
#pragma once

#include <cstdint>

#include "draw/cursor_marker.h"
#include "draw/pictures.h"
#include "game/layout.h"
#include "platform/canvas.h"

namespace velmor::game {
struct GameState;  // game/game_state.h
}

namespace velmor::draw {

// The sprite of a cell code with its top-left pixel at (x, y); a code without a sprite draws nothing.
void DrawCell(platform::Canvas& canvas, const Pictures& pictures, std::uint8_t code, int x, int y);

// Every cell of the level column by column, then the cursor marker at the cursor cell (its block
// captured first) and the side panel.
void DrawBoard(platform::Canvas& canvas, const Pictures& pictures, const game::GameState& state, CursorMarker& marker);

// A box of the layout: outlined with the pen, filled with the brush.
void DrawBox(platform::Canvas& canvas, const game::Box& box);

// The whole window filled with black.
void ClearWindow(platform::Canvas& canvas);

}  // namespace velmor::draw
