// Where the selection changes by a command on the cursor cell: placing the cursor, which picks up
// the atom under it on Enter, and dropping the selected atom.
#include "app/game_form.h"

namespace velmor::app {

void TGameForm::PlaceCursor() {
    CaptureCursorBackground(State.CursorRow, State.CursorCol);
    DrawCursorMarker(State.CursorRow, State.CursorCol, State.Selected == 0 ? platform::clLime : platform::clYellow);
    if (State.KeyCode == game::kKeyEnter && game::IsAtom(game::BoardCell(State, State.CursorRow, State.CursorCol))) {
        DrawCursorMarker(State.CursorRow, State.CursorCol, platform::clYellow);
        State.Selected = 1;
    }
}

void TGameForm::DropAtom() {
    // The lime dot covers the yellow one exactly, so the saved background stays valid.
    DrawCursorMarker(State.CursorRow, State.CursorCol, platform::clLime);
    State.Selected = 0;
}

}  // namespace velmor::app
