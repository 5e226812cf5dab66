// The slide's animation: the frames of one cell, and the pause between them, a number of invisible
// drawings fixed at startup.
#include "draw/animation.h"

#include <algorithm>
#include <cmath>

#include "game/cells.h"
#include "game/layout.h"

namespace velmor::draw {
namespace {

constexpr long double kCounterPerStep = 1.6e12L;
// Where the pause draws, and what: one black mark on the black window, in the corner below the board.
constexpr int kMarkX = 660;
constexpr int kMarkY = 510;
constexpr const char* kMark = "*";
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

void DrawPauseMark(platform::Canvas& canvas) { canvas.TextOut(kMarkX, kMarkY, kMark); }

void AnimationPause(platform::Canvas& canvas, double delayCount, const std::function<void()>& afterEachMark) {
    canvas.Font.Color = platform::clBlack;
    canvas.Brush.Color = platform::clBlack;
    for (std::int32_t k = 0; static_cast<double>(k) < delayCount;) {
        ++k;
        DrawPauseMark(canvas);
        if (afterEachMark) afterEachMark();
    }
}

std::array<SlideFrame, 6> SlideFrames(std::uint8_t atom, game::CellPos cell, game::Direction dir) {
    const int x = game::CellLeft(cell.Col);
    const int y = game::CellTop(cell.Row);
    const int dx = game::ColStep(dir) * kFrameShift;
    const int dy = game::RowStep(dir) * kFrameShift;
    return {{
        {game::kFloor, x, y, true},
        {atom, x + dx, y + dy, false},
        {game::kFloor, x + dx, y + dy, true},
        {atom, x + 2 * dx, y + 2 * dy, false},
        {game::kFloor, x + 2 * dx, y + 2 * dy, true},
        {atom, x + 3 * dx, y + 3 * dy, false},
    }};
}

}  // namespace velmor::draw
