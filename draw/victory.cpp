// The victory: the sequence after a completed molecule, the victory screen, its timer and its music.
// Not yet built: a completed molecule sets Solved and nothing more happens until the victory
// work lands; the handlers below only keep the window's modes consistent.
#include "app/game_form.h"

namespace velmor::app {

void TGameForm::RunVictorySequence() {}

void TGameForm::ShowVictoryScreen() {}

void TGameForm::CloseVictoryScreen() {
    Timer1.SetEnabled(false);
    State.VictoryShown = 0;
}

void TGameForm::Timer1Timer() {}

void TGameForm::MediaPlayer1Notify(int /*playRequest*/, platform::NotifyValue /*value*/) {}

void TGameForm::FormDeactivate() {}

}  // namespace velmor::app
