// The slide's animation: the frames of one cell, and the pause between them, a number of invisible
// drawings fixed at startup.
#include "draw/animation.h"

#include <algorithm>
#include <cmath>

#include "app/game_form.h"
#include "game/layout.h"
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
// An animation frame moves the atom a quarter of a cell: three frames show it 9, 18 and 27 pixels
// on its way, and the board redraw after the cell shows it at 36.
constexpr int kFrameShift = game::kCellSize / 4;

}  // namespace

std::int64_t PauseCounterReading(double stepMs, double presentMs) {
    if (!(stepMs > 0.0)) {
        return 0;
    }
    const double steps = std::max(0.0, (kPauseMs - presentMs * kPresentsPerPause) / stepMs);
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
    LeavePanelSettings(scratch);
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

void TGameForm::AnimateSlideStep(std::uint8_t atom, game::CellPos cell, game::Direction dir) {
    // Each floor drawing erases the atom's previous picture; a pause follows every drawing. The
    // floor alone is never shown: it reaches the screen together with the atom's next picture,
    // so the atom stays in sight all the way.
    const int x = game::CellLeft(cell.Col);
    const int y = game::CellTop(cell.Row);
    const int dx = game::ColStep(dir) * kFrameShift;
    const int dy = game::RowStep(dir) * kFrameShift;
    DrawCell(game::kFloor, x, y);
    HoldFrame();
    AnimationPause();
    DrawCell(atom, x + dx, y + dy);
    AnimationPause();
    DrawCell(game::kFloor, x + dx, y + dy);
    HoldFrame();
    AnimationPause();
    DrawCell(atom, x + 2 * dx, y + 2 * dy);
    AnimationPause();
    DrawCell(game::kFloor, x + 2 * dx, y + 2 * dy);
    HoldFrame();
    AnimationPause();
    DrawCell(atom, x + 3 * dx, y + 3 * dy);
    AnimationPause();
}

}  // namespace velmor::app
