// A swipe on the board made of the game's own commands: a press that selects the atom, then the
// arrow key that slides it, so that the moves, the counts and the pictures are the keyboard's.
#include "app/touch_swipe.h"

#include "app/game_form.h"
#include "game/game_state.h"
#include "game/layout.h"
#include "platform/application.h"

namespace velmor::app {

void SwipeAtom(TGameForm& form, int x, int y, std::uint16_t arrow) {
    if (arrow < game::kKeyLeft || arrow > game::kKeyDown) {
        return;
    }
    const game::GameState& state = form.State;
    if (state.VictoryShown == 1 || state.ScorePanelShown == 1) {
        // Off the board a swipe is the press it began with; it closes the victory screen as a
        // press does.
        form.DispatchMouseDown(platform::MouseButton::Left, {}, x, y);
        if (!form.App().Terminated()) {
            form.DispatchMouseUp(platform::MouseButton::Left, {}, x, y);
        }
        return;
    }
    // The cell is counted as a press counts it; a start left of or above the board is no cell.
    if (x < game::kPressOriginX || y < game::kPressOriginY) {
        return;
    }
    const int col = (x - game::kPressOriginX) / game::kCellSize;
    const int row = (y - game::kPressOriginY) / game::kCellSize;
    if (row < 1 || col < 1 || row > state.BoardRows || col > state.BoardWidth ||
        !game::IsAtom(game::BoardCell(state, row, col))) {
        return;
    }
    const auto heldHere = [&state, row, col] {
        return state.Selected == 1 && state.CursorRow == row && state.CursorCol == col;
    };
    // A press on the atom that is already picked up would put it down, so it is pressed only when
    // it is not.
    if (!heldHere()) {
        form.DispatchMouseDown(platform::MouseButton::Left, {}, x, y);
        if (form.App().Terminated()) {
            return;
        }
        form.DispatchMouseUp(platform::MouseButton::Left, {}, x, y);
    }
    // A press that did not pick the atom up (a blank name) leaves the swipe without a move.
    if (form.App().Terminated() || !heldHere()) {
        return;
    }
    form.DispatchKeyDown(arrow, {});
    if (!form.App().Terminated()) {
        form.DispatchKeyUp(arrow, {});
    }
}

}  // namespace velmor::app
