// The window's mouse handlers: the click areas of the panel, the high-score panel and the board.
#include "app/game_form.h"

#include <cmath>
#include <cstdint>

#include "game/layout.h"
#include "platform/application.h"

namespace velmor::app {
namespace {

// The click areas of the boxes that the side panel and the high-score panel draw.
constexpr game::ClickArea kHighScoresArea = game::ClickAreaOf(game::kHighScoresBox);
constexpr game::ClickArea kOkArea = game::ClickAreaOf(game::kOkBox);
constexpr game::ClickArea kStartArea = game::ClickAreaOf(game::kStartBox);

// The board cell under a point, (coordinate - origin) / 36 truncated toward zero and kept as its
// low byte like the game's other byte fields. The arithmetic is in floating point, so that no
// position the window system can report overflows it.
std::uint8_t CellIndex(int coordinate, int origin) {
    const double quotient = std::trunc((static_cast<double>(coordinate) - origin) / game::kCellSize);
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(quotient) & 0xFF);
}

}  // namespace

void TGameForm::FormMouseDown(platform::MouseButton button, platform::ShiftState /*shift*/, int x, int y) {
    // The right button acts on its release only; the middle one does what the left one does.
    if (button == platform::MouseButton::Right) {
        return;
    }
    // The additions' screens take every press while they are up.
    if (Additions && Screen != AdditionScreen::None) {
        ScreenMouseDown(x, y);
        return;
    }
    if (State.VictoryShown == 1) {
        CloseVictoryScreen();
        return;
    }
    if (game::kNameArea.Contains(x, y)) {
        // Around the name box a press must not take the focus from it, so the player can click
        // near the box while typing without leaving it.
        Edit1.SetEnabled(true);
        return;
    }
    if (NameIsBlank()) {
        return;
    }
    FocusHandover();
    State.NameCommitted = 1;

    if (State.ScorePanelShown == 0 && kHighScoresArea.Contains(x, y)) {
        OpenScorePanel();
        return;
    }
    if (State.ScorePanelShown == 1 && kOkArea.Contains(x, y)) {
        CloseScorePanel();
        return;
    }
    if (State.ScorePanelShown == 1) {
        return;
    }
    // The chooser's buttons do what PgUp and PgDn do.
    if (game::kChooserUpArea.Contains(x, y)) {
        StepChooser(game::kKeyPgUp);
        return;
    }
    if (game::kChooserDownArea.Contains(x, y)) {
        StepChooser(game::kKeyPgDn);
        return;
    }
    if (kStartArea.Contains(x, y)) {
        StartLevel();
        return;
    }
    PressOnBoard(x, y);
}

void TGameForm::PressOnBoard(int x, int y) {
    State.TargetCol = CellIndex(x, game::kPressOriginX);
    State.TargetRow = CellIndex(y, game::kPressOriginY);
    const std::uint8_t row = State.TargetRow;
    const std::uint8_t col = State.TargetCol;
    if (row < 1 || col < 1 || row > State.BoardRows || col > State.BoardWidth) {
        return;
    }

    // The command a key would give to reach the pressed cell from the cursor.
    State.KeyCode = 0;
    if (row == State.CursorRow) {
        if (col < State.CursorCol) State.KeyCode = game::kKeyLeft;
        if (col > State.CursorCol) State.KeyCode = game::kKeyRight;
    }
    if (col == State.CursorCol) {
        if (row < State.CursorRow) State.KeyCode = game::kKeyUp;
        if (row > State.CursorRow) State.KeyCode = game::kKeyDown;
    }
    const bool onCursor = row == State.CursorRow && col == State.CursorCol;
    if (onCursor) {
        State.KeyCode = game::kKeyEnter;
    }

    if (!onCursor && game::IsAtom(game::BoardCell(State, row, col))) {
        // A press on another atom always picks that one up, even in line with the selected atom.
        RestoreCursorBackground();
        State.KeyCode = game::kKeyEnter;
        State.CursorRow = row;
        State.CursorCol = col;
        PlaceCursor();
        return;
    }

    if (State.KeyCode == 0 && State.Selected == 1) {
        State.Selected = 0;
    }
    RestoreCursorBackground();
    if (State.Selected == 0) {
        if (State.KeyCode == game::kKeyEnter) {
            PlaceCursor();
        } else {
            CaptureCursorBackground(row, col);
            DrawCursorMarker(row, col, platform::clLime);
            State.CursorRow = row;
            State.CursorCol = col;
        }
    } else if (State.KeyCode == game::kKeyEnter) {
        DropAtom();
    } else {
        // The pressed cell gives only the direction; the atom slides until it is blocked.
        SlideAtom();
    }
}

void TGameForm::FormMouseUp(platform::MouseButton button, platform::ShiftState /*shift*/, int /*x*/, int /*y*/) {
    if (button == platform::MouseButton::Right) {
        App().Terminate();
    }
}

}  // namespace velmor::app
