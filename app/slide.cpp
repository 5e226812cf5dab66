// The slide move: the selected atom travels until the next cell is not floor, animated cell by cell.
#include "app/game_form.h"

#include "game/match.h"

namespace velmor::app {
namespace {

// An animation frame moves the atom a quarter of a cell: three frames show it 9, 18 and 27 pixels
// on its way, and the board redraw after the cell shows it at 36.
constexpr int kFrameShift = 9;

}  // namespace

void TGameForm::SlideAtom() {
    const game::Direction dir = game::DirectionOf(State.KeyCode);
    bool counted = false;
    for (;;) {
        const int r = State.CursorRow;
        const int c = State.CursorCol;
        // A cell outside the level counts as an obstacle, so no level file can send an atom off
        // the board, whatever its walls; nor does a cursor outside the level move anything.
        const bool cursorInLevel = r >= 1 && c >= 1 && r <= State.BoardRows && c <= State.BoardWidth;
        if (!cursorInLevel || (dir.dRow == 0 && dir.dCol == 0) ||
            !game::CanSlideInto(State, r + dir.dRow, c + dir.dCol)) {
            DrawCursorMarker(r, c, platform::clYellow);
            break;
        }
        if (!counted && State.Solved == 0) {
            ++State.Steps;
        }
        counted = true;

        const std::uint8_t atom = State.Board[r][c];
        State.Board[r][c] = game::kFloor;
        State.VictoryBanner = false;

        const int x = 36 * c + 140;
        const int y = 36 * r - 30;
        const int dx = dir.dCol * kFrameShift;
        const int dy = dir.dRow * kFrameShift;
        DrawCell(game::kFloor, x, y);
        AnimationPause();
        DrawCell(atom, x + dx, y + dy);
        AnimationPause();
        DrawCell(game::kFloor, x + dx, y + dy);
        AnimationPause();
        DrawCell(atom, x + 2 * dx, y + 2 * dy);
        AnimationPause();
        DrawCell(game::kFloor, x + 2 * dx, y + 2 * dy);
        AnimationPause();
        DrawCell(atom, x + 3 * dx, y + 3 * dy);
        AnimationPause();

        State.CursorRow = static_cast<std::uint8_t>(r + dir.dRow);
        State.CursorCol = static_cast<std::uint8_t>(c + dir.dCol);
        State.Board[State.CursorRow][State.CursorCol] = atom;
        DrawBoard();
    }

    const game::MatchCounts counts = game::MatchMolecule(State);
    if (counts.Complete() && State.Solved != 1) {
        State.Solved = 1;
        RunVictorySequence();
    }
}

}  // namespace velmor::app
