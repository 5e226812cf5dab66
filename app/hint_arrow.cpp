// The hint's move drawn on the screen: once the player has asked for the move, an arrow from the
// atom to where it stops, on the screen's own rendering and never on the canvas the game reads.
#include "draw/hint_arrow.h"
#include "app/game_form.h"
#include "game/slide.h"

namespace velmor::app {

void TGameForm::ShowHintMove() {
    if (!Additions) {
        return;
    }
    // Only the board as it was asked about, with nothing over it, shows the hint's move.
    const bool onShow =
        Hint.Stage >= 2 && Hint.Answer && Hint.Answer->First &&
        (Hint.Answer->What == draw::HintView::Kind::Proven || Hint.Answer->What == draw::HintView::Kind::NotProven) &&
        Hint.Board == State.Board && Screen == AdditionScreen::None && State.VictoryShown == 0 &&
        State.ScorePanelShown == 0;
    if (!onShow) {
        Rendering.HideMark();
        return;
    }
    const game::Move& move = *Hint.Answer->First;
    const game::SlidePath path = game::TraceSlide(State, move.Cell, move.Dir);
    if (path.Length <= 0) {
        Rendering.HideMark();
        return;
    }
    draw::ShowHintArrow(Rendering, path, Hint.Answer->What == draw::HintView::Kind::Proven,
                        game::CellPos{State.CursorRow, State.CursorCol});
}

}  // namespace velmor::app
