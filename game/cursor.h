// Moving the cursor: the one-cell step of an arrow key and the jump to the next atom with Ctrl.
#pragma once

#include "game/slide.h"

namespace velmor::game {

struct GameState;  // game/game_state.h

// Steps the cursor one cell in a direction. At the edge of the level the cursor stays.
void StepCursor(GameState& state, Direction dir);

// Moves the cursor to the next atom in the search order of a direction and returns true. Right
// searches in reading order, Down in column order, Left and Up the same orders backwards, all
// wrapping around the board; Up never looks at the level's last row and Left never at its last
// column. The cursor's own cell is examined last of all, so a jump from the only atom stays on it.
// When one full pass finds no atom, the cursor stays where it was and the result is false.
bool JumpCursor(GameState& state, Direction dir);

}  // namespace velmor::game
