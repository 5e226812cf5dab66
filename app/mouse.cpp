// The window's mouse handlers. For now only the right button's release, which ends the program;
// the commands of a press on the panel and the board come with the mouse work.
#include "app/game_form.h"

#include "platform/application.h"

namespace velmor::app {

void TGameForm::FormMouseDown(platform::MouseButton /*button*/, platform::ShiftState /*shift*/, int /*x*/,
                              int /*y*/) {
    // Not yet built: presses select, slide and move the cursor with the mouse work.
}

void TGameForm::FormMouseUp(platform::MouseButton button, platform::ShiftState /*shift*/, int /*x*/, int /*y*/) {
    if (button == platform::MouseButton::Right) {
        App().Terminate();
    }
}

}  // namespace velmor::app
