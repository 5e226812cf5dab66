// The cursor's outline on the screen, an addition beside the cursor marker's dot: a frame around
// the whole cursor cell, found at a glance, and a ring inside it while the atom there is picked up.
#pragma once

#include "platform/colors.h"
#include "platform/screen_rendering.h"

namespace velmor::draw {

// The frame's colours. Its light band is white for the cursor and amber for a picked-up atom,
// which differ in lightness and in the blue-yellow axis, so that they stay apart in every kind of
// colour vision; the dark lines on both sides of it keep it clear of light atoms and walls.
inline constexpr platform::TColor kOutlineLight = platform::RGB(255, 255, 255);
inline constexpr platform::TColor kOutlineLifted = platform::RGB(255, 170, 0);
inline constexpr platform::TColor kOutlineDark = platform::RGB(0, 0, 0);

// Shows the frame around cell (row, col) on the screen's own rendering, with the ring when
// `lifted`. It is drawn only where the screen shows that rendering, never on the canvas, and it
// goes when anything is drawn over the cell.
void ShowCursorOutline(platform::ScreenRendering& screen, int row, int col, bool lifted);

}  // namespace velmor::draw
