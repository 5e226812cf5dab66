// The pause between the frames of a slide: a fixed number of invisible drawings, fixed at startup.
#include "app/game_form.h"

#include <cmath>

#include "platform/application.h"

namespace velmor::app {

void TGameForm::hwTimerGetCounter() {
    const std::int64_t reading = App().PauseCounterReading();
    const long double quotient = static_cast<long double>(reading) / 1.6e12L;
    // A whole number of pause steps; a reading that would give a negative count gives none.
    const long double whole = std::trunc(quotient);
    State.DelayCount = whole > 0 ? static_cast<double>(whole) : 0.0;
}

void TGameForm::AnimationPause() {
    // The frame just drawn goes on screen first; the pause then keeps it there for a while.
    Flush();
    Canvas.Font.Color = platform::clBlack;
    Canvas.Brush.Color = platform::clBlack;
    // Black on black: each drawing costs time and leaves nothing to see.
    for (std::int32_t k = 0; static_cast<double>(k) < State.DelayCount;) {
        ++k;
        Canvas.TextOut(660, 510, "*");
    }
}

}  // namespace velmor::app
