// The pause between the frames of a slide: a fixed number of invisible drawings, fixed at startup.
#include "draw/animation.h"

#include <algorithm>
#include <cmath>

#include "app/game_form.h"
#include "platform/application.h"

namespace velmor::app {
namespace {

constexpr long double kCounterPerStep = 1.6e12L;
// Where the pause draws, and what: one black mark on the black window, in the corner below the board.
constexpr int kMarkX = 660;
constexpr int kMarkY = 510;
constexpr const char* kMark = "*";
// Drawings timed to measure one step.
constexpr int kTimedSteps = 4000;

}  // namespace

std::int64_t PauseCounterReading(double stepMs, double presentMs) {
    if (!(stepMs > 0.0)) {
        return 0;
    }
    const double steps = std::max(0.0, (kPauseMs - presentMs) / stepMs);
    // Far beyond any real machine's count, and well inside the reading's range.
    const double cappedSteps = std::min(steps, 1.0e6);
    return static_cast<std::int64_t>(std::floor(cappedSteps)) * static_cast<std::int64_t>(kCounterPerStep);
}

double DelayCountOf(std::int64_t reading) {
    const long double whole = std::trunc(static_cast<long double>(reading) / kCounterPerStep);
    return whole > 0 ? static_cast<double>(whole) : 0.0;
}

void TGameForm::hwTimerGetCounter() {
    // One step is timed as the pause draws it, with the font the side panel leaves behind; a
    // scratch canvas keeps the window's own picture and settings out of the measurement.
    platform::Canvas scratch;
    scratch.Font.Name = "Arial";
    scratch.Font.Size = 18;
    scratch.Font.Color = platform::clBlack;
    scratch.Brush.Color = platform::clBlack;
    const double stepMs = App().DrawingTimeMs([&scratch] { scratch.TextOut(kMarkX, kMarkY, kMark); }, kTimedSteps);
    State.DelayCount = DelayCountOf(PauseCounterReading(stepMs, App().PresentTimeMs(*this)));
}

void TGameForm::AnimationPause() {
    // The frame just drawn goes on screen first; the pause then keeps it there for a while.
    Flush();
    Canvas.Font.Color = platform::clBlack;
    Canvas.Brush.Color = platform::clBlack;
    // Black on black: each drawing costs time and leaves nothing to see.
    for (std::int32_t k = 0; static_cast<double>(k) < State.DelayCount;) {
        ++k;
        Canvas.TextOut(kMarkX, kMarkY, kMark);
    }
}

}  // namespace velmor::app
