// Moving the cursor: the one-cell step of an arrow key and the jump to the next atom with Ctrl.
#pragma once

#include "game/game_state.h"

namespace velmor::game {

// Steps the cursor one cell in the direction of state.KeyCode (37 to 40). At the edge of the
// level the cursor stays; any other key code leaves it where it is.
void StepCursor(GameState& state);

// Moves the cursor to the next atom in the search order of state.KeyCode's direction and returns
// true. Right searches in reading order, Down in column order, Left and Up the same orders
// backwards, all wrapping around the board; Up never looks at the level's last row and Left never
// at its last column. The cursor's own cell is examined last of all, so a jump from the only atom
// stays on it. When one full pass finds no atom, or the key is no arrow, the cursor stays where it
// was and the result is false.
bool JumpCursor(GameState& state);

}  // namespace velmor::game
