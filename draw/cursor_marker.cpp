// The cursor marker: the dot on the cursor cell and the 10 x 10 pixels saved from under it.
#include "draw/cursor_marker.h"

namespace velmor::draw {

void CursorMarker::Capture(platform::Canvas& canvas, int row, int col) {
    const int px = game::MarkerProbeX(col);
    const int py = game::MarkerProbeY(row);
    // The probe: a colour written where the window cannot be read back does not read back, and a
    // block read there would be worthless, so the last good block is kept instead.
    if (const auto old = canvas.Pixel(px, py)) {
        savedPixel_ = *old;
    }
    canvas.SetPixel(px, py, platform::clNavy);
    const auto probe = canvas.Pixel(px, py);
    const bool visible = probe && *probe == platform::clNavy;
    canvas.SetPixel(px, py, savedPixel_);
    if (!visible) {
        return;
    }
    for (int i = 1; i <= game::kMarkerBlock; ++i) {
        for (int j = 1; j <= game::kMarkerBlock; ++j) {
            background_[i][j] =
                canvas.Pixel(game::MarkerLeft(col) - 1 + i, game::MarkerTop(row) - 1 + j).value_or(platform::clBlack);
        }
    }
}

void CursorMarker::Restore(platform::Canvas& canvas, int row, int col) const {
    for (int i = 1; i <= game::kMarkerBlock; ++i) {
        for (int j = 1; j <= game::kMarkerBlock; ++j) {
            canvas.SetPixel(game::MarkerLeft(col) - 1 + i, game::MarkerTop(row) - 1 + j, background_[i][j]);
        }
    }
}

void CursorMarker::Draw(platform::Canvas& canvas, int row, int col, platform::TColor colour) {
    // The outline uses whatever pen the canvas holds; the side panel always leaves it black.
    canvas.Brush.Color = colour;
    canvas.Ellipse(game::MarkerLeft(col), game::MarkerTop(row), game::MarkerLeft(col) + game::kMarkerSize,
                   game::MarkerTop(row) + game::kMarkerSize);
}

}  // namespace velmor::draw
