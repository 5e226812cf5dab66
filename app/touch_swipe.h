// A swipe on the game's picture, as a touch screen gives it: the atom under the swipe's start is
// picked up and sent the swipe's way, as a press on it and an arrow key would do.
#pragma once

#include <cstdint>

namespace velmor::app {

class TGameForm;

// `x` and `y` are where the finger first touched, in the picture's pixels; `arrow` is the virtual-key
// code of the swipe's direction (37 left, 38 up, 39 right, 40 down). On the victory screen and the
// high-score panel a swipe is a press and a release where it began; on the board it moves the atom
// under its start, and a swipe that starts on anything but an atom moves nothing.
void SwipeAtom(TGameForm& form, int x, int y, std::uint16_t arrow);

}  // namespace velmor::app
