// The cursor marker: the dot on the cursor cell and the 10 x 10 pixels saved from under it.
#include "app/game_form.h"

#include "game/layout.h"

namespace velmor::app {

void TGameForm::CaptureCursorBackground(int row, int col) {
    const int px = game::MarkerProbeX(col);
    const int py = game::MarkerProbeY(row);
    // The probe: a colour written where the window cannot be read back does not read back, and a
    // block read there would be worthless, so the last good block is kept instead.
    if (const auto old = Canvas.Pixel(px, py)) {
        SavedPixel = *old;
    }
    Canvas.SetPixel(px, py, platform::clNavy);
    const auto probe = Canvas.Pixel(px, py);
    const bool visible = probe && *probe == platform::clNavy;
    Canvas.SetPixel(px, py, SavedPixel);
    if (!visible) {
        return;
    }
    for (int i = 1; i <= game::kMarkerBlock; ++i) {
        for (int j = 1; j <= game::kMarkerBlock; ++j) {
            CursorBackground[i][j] =
                Canvas.Pixel(game::MarkerLeft(col) - 1 + i, game::MarkerTop(row) - 1 + j).value_or(platform::clBlack);
        }
    }
}

void TGameForm::RestoreCursorBackground() {
    const int col = State.CursorCol;
    const int row = State.CursorRow;
    for (int i = 1; i <= game::kMarkerBlock; ++i) {
        for (int j = 1; j <= game::kMarkerBlock; ++j) {
            Canvas.SetPixel(game::MarkerLeft(col) - 1 + i, game::MarkerTop(row) - 1 + j, CursorBackground[i][j]);
        }
    }
}

void TGameForm::DrawCursorMarker(int row, int col, platform::TColor colour) {
    // The outline uses whatever pen the canvas holds; the side panel always leaves it black.
    Canvas.Brush.Color = colour;
    Canvas.Ellipse(game::MarkerLeft(col), game::MarkerTop(row), game::MarkerLeft(col) + game::kMarkerSize,
                   game::MarkerTop(row) + game::kMarkerSize);
}

void TGameForm::DropAtom() {
    // The lime dot covers the yellow one exactly, so the saved background stays valid.
    DrawCursorMarker(State.CursorRow, State.CursorCol, platform::clLime);
    State.Selected = 0;
}

void TGameForm::PlaceCursor() {
    CaptureCursorBackground(State.CursorRow, State.CursorCol);
    DrawCursorMarker(State.CursorRow, State.CursorCol, State.Selected == 0 ? platform::clLime : platform::clYellow);
    if (State.KeyCode == game::kKeyEnter && game::IsAtom(game::BoardCell(State, State.CursorRow, State.CursorCol))) {
        DrawCursorMarker(State.CursorRow, State.CursorCol, platform::clYellow);
        State.Selected = 1;
    }
}

}  // namespace velmor::app
