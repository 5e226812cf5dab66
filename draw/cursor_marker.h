// The cursor marker: the dot on the cursor cell, and the 10 x 10 pixels saved from under it.
#pragma once

#include <array>

#include "game/layout.h"
#include "platform/canvas.h"
#include "platform/colors.h"

namespace velmor::draw {

// The window keeps no picture of itself, so the marker remembers the block it covers in order to
// paint it back when the cursor moves on. It remembers no cell: the block is that of the last
// capture that succeeded, wherever that was.
class CursorMarker {
public:
    // [i][j] with i across and j down, 1 to kMarkerBlock (10); index 0 unused.
    using Block = std::array<std::array<platform::TColor, game::kMarkerBlock + 1>, game::kMarkerBlock + 1>;

    // Saves the block of cell (row, col) when the visibility probe says the window can be read
    // back there; otherwise keeps the last block. The probe point keeps its colour either way.
    void Capture(platform::Canvas& canvas, int row, int col);
    // Paints the saved block over the block of cell (row, col), unconditionally.
    void Restore(platform::Canvas& canvas, int row, int col) const;
    // The dot of cell (row, col) filled in `colour`, outlined with the canvas's pen. The brush
    // keeps the colour afterwards.
    static void Draw(platform::Canvas& canvas, int row, int col, platform::TColor colour);

    const Block& Background() const { return background_; }

private:
    // All black until the first capture succeeds.
    Block background_{};
    // The colour under the probe point, used only within one capture.
    platform::TColor savedPixel_ = 0;
};

}  // namespace velmor::draw
