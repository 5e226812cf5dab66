// The length of the slide animation's pause: measured once at startup from what its drawing costs.
#pragma once

#include <cstdint>

namespace velmor::app {

// One pause should last about this long, so that a cell of a slide (six pauses and one redraw
// of the board) takes 60 to 120 ms.
inline constexpr double kPauseMs = 13.0;

// Of the six pauses of a cell, the three after the atom's drawings put a frame on screen; a
// floor drawing waits for the atom's next picture. Each pause thus spends on average half a
// presentation on showing its frame.
inline constexpr double kPresentsPerPause = 0.5;

// The counter reading for a pause whose one drawing takes stepMs and whose frame takes
// presentMs to reach the screen: enough whole steps to fill kPauseMs after the pause's share
// of presentations (kPresentsPerPause), times the divisor that DelayCountOf applies, so that
// the division gives the count back exactly. A step that costs nothing measurable gives 0, no
// pause at all.
std::int64_t PauseCounterReading(double stepMs, double presentMs);

// The number of pause steps for a counter reading: the reading divided by 1.6e12 with its
// fraction dropped; a reading that would give a negative count gives none.
double DelayCountOf(std::int64_t reading);

}  // namespace velmor::app
