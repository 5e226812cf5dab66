// The high-score panel drawn over the board.
#pragma once

#include "platform/canvas.h"

namespace velmor::game {
struct GameState;  // game/game_state.h
}

namespace velmor::draw {

// The grey box with the title of the level being played, every entry of the score table on
// silver and the Ok box; leaves the font regular and the brush silver.
void DrawScorePanel(platform::Canvas& canvas, const game::GameState& state);

}  // namespace velmor::draw
