// The window's drawing routines: each hands the window's canvas, the game state and the pictures to
// draw/, so that the form reads as the game's design names its routines. The pause's measurement
// at startup is here too, since it needs the application's clock.
#include "app/game_form.h"

#include "draw/animation.h"
#include "draw/board.h"
#include "draw/cursor_outline.h"
#include "draw/panel.h"
#include "draw/score_panel.h"
#include "draw/victory.h"
#include "platform/application.h"

namespace velmor::app {
namespace {

// Drawings timed to measure one step of the pause.
constexpr int kTimedSteps = 4000;

}  // namespace

void TGameForm::DrawCell(std::uint8_t code, int x, int y) { draw::DrawCell(Canvas, Pictures, code, x, y); }

void TGameForm::DrawBoard() { DrawBoardOf(State); }

void TGameForm::DrawBoardOf(const game::GameState& state) {
    ++DrawBoardCount;
    draw::DrawBoard(Canvas, Pictures, state, Marker);
    if (Additions) {
        draw::ShowCursorOutline(Rendering, state.CursorRow, state.CursorCol, state.Selected != 0);
        // The hint's arrow belongs to the game's own board; over any other it is hidden.
        ShowHintMove();
    }
}

void TGameForm::DrawPanel() { draw::DrawPanel(Canvas, Pictures, State); }

void TGameForm::CaptureCursorBackground(int row, int col) { Marker.Capture(Canvas, row, col); }

void TGameForm::RestoreCursorBackground() { Marker.Restore(Canvas, State.CursorRow, State.CursorCol); }

void TGameForm::DrawCursorMarker(int row, int col, platform::TColor colour) {
    draw::CursorMarker::Draw(Canvas, row, col, colour);
    // The dot stays as the game has always drawn it; the outline is on the screen only.
    if (Additions) {
        draw::ShowCursorOutline(Rendering, row, col, colour == platform::clYellow);
        // The marker's drawing may have taken the hint's arrow away where it crosses the cell.
        ShowHintMove();
    }
}

void TGameForm::ClearWindow() { draw::ClearWindow(Canvas); }

void TGameForm::DrawScorePanel() { draw::DrawScorePanel(Canvas, State); }

void TGameForm::DrawBanner() { draw::DrawBanner(Canvas); }

void TGameForm::DrawVictoryScreen() { draw::DrawVictoryScreen(Canvas, Pictures); }

void TGameForm::AnimationPause() {
    // The frame just drawn goes on screen first; the pause then keeps it there for a while.
    Flush();
    draw::AnimationPause(Canvas, State.DelayCount);
}

void TGameForm::hwTimerGetCounter() {
    // One step is timed as the pause draws it, with the font the side panel leaves behind; a
    // scratch canvas keeps the window's own picture and settings out of the measurement.
    platform::Canvas scratch;
    draw::LeavePanelSettings(scratch);
    scratch.Font.Color = platform::clBlack;
    scratch.Brush.Color = platform::clBlack;
    const double stepMs = App().DrawingTimeMs([&scratch] { draw::DrawPauseMark(scratch); }, kTimedSteps);
    State.DelayCount = draw::DelayCountOf(draw::PauseCounterReading(stepMs, App().PresentTimeMs(*this)));
}

}  // namespace velmor::app
