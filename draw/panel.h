// The side panel left of the board, and the victory banner it shows after a win.
#pragma once

#include "draw/pictures.h"
#include "platform/canvas.h"

namespace velmor::game {
struct GameState;  // game/game_state.h
}

namespace velmor::draw {

// Title, move count, level chooser, hints, the level's name and molecule picture, the two framed
// boxes and, while the state holds it, the victory banner. Clears nothing and leaves the canvas
// as LeavePanelSettings does (size 19 after the banner).
void DrawPanel(platform::Canvas& canvas, const Pictures& pictures, const game::GameState& state);

// Sets what the side panel leaves on a canvas for the drawings that follow it and rely on it
// (the cursor marker's outline, the pause, the high-score panel, the banner at a victory):
// font "Arial", size 18, regular, black, on a lime brush.
void LeavePanelSettings(platform::Canvas& canvas);

// The victory banner " V i c t o r y ! " at (10, 265), in size 19 on red, with the font's name,
// colour and style as they stand: the side panel draws it bold, the victory sequence in the
// regular style the side panel left behind.
void DrawBanner(platform::Canvas& canvas);

}  // namespace velmor::draw
