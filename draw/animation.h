// The slide's animation: the frames that carry an atom one cell on, and the pause between them, a
// number of invisible drawings whose count is measured once at startup.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "game/slide.h"
#include "platform/canvas.h"

namespace velmor::draw {

// One pause should last about this long, so that a cell of a slide (six pauses and one redraw
// of the board) takes 60 to 120 ms.
inline constexpr double kPauseMs = 13.0;

// A cell of a slide puts four frames on screen: the three after the atom's drawings and the
// board with the atom on the grid line; a floor drawing waits for the atom's next picture. Each
// of the six pauses thus spends on average two thirds of a presentation on showing its frame.
inline constexpr int kPicturesPerCell = 4;
inline constexpr int kPausesPerCell = 6;
inline constexpr double kPresentsPerPause = static_cast<double>(kPicturesPerCell) / kPausesPerCell;

// The counter reading for a pause whose one drawing takes stepMs and whose frame takes
// presentMs to reach the screen: enough whole steps to fill kPauseMs after the pause's share
// of presentations (kPresentsPerPause), times the divisor that DelayCountOf applies, so that
// the division gives the count back exactly. A step that costs nothing measurable gives 0, no
// pause at all.
std::int64_t PauseCounterReading(double stepMs, double presentMs);

// The number of pause steps for a counter reading: the reading divided by 1.6e12 with its
// fraction dropped; a reading that would give a negative count gives none.
double DelayCountOf(std::int64_t reading);

// One step of the pause: the mark drawn in the corner below the board, in the canvas's colours.
void DrawPauseMark(platform::Canvas& canvas);

// The pause itself: delayCount black marks on the black window, which cost time and leave
// nothing to see. Leaves the font and the brush black. `afterEachMark`, when given, runs after
// every mark: the window shows a picture held back for an even pace there, once its time comes.
void AnimationPause(platform::Canvas& canvas, double delayCount, const std::function<void()>& afterEachMark = {});

// One drawing of a slide's animation: a cell code at a pixel position. A frame that only erases
// the atom's previous picture (floor) is not worth showing on its own.
struct SlideFrame {
    std::uint8_t Code;
    int X;
    int Y;
    bool ErasesOnly;
};

// The six drawings that carry `atom` from `cell` one cell on in `dir`: floor where it stood,
// then the atom 9, 18 and 27 pixels on its way, each after the floor that erases the last one.
// The board's redraw after the cell shows it at 36.
std::array<SlideFrame, 6> SlideFrames(std::uint8_t atom, game::CellPos cell, game::Direction dir);

}  // namespace velmor::draw
