// The window's and the program's loss of activation: the music player closes, a held Ctrl is forgotten.
#include "app/game_form.h"

namespace velmor::app {

void TGameForm::FormDeactivate() {
    if (MediaPlayer1) {
        MediaPlayer1->Close();
    }
}

void TGameForm::ApplicationDeactivated() {
    // The release of a Ctrl held while the player switches to another program never reaches us.
    // Forgetting it here keeps the arrows sliding atoms instead of jumping when the player returns.
    State.CtrlHeld = 0;
}

}  // namespace velmor::app
