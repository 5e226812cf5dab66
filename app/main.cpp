// The program entry: the real window's application, the game window, and the message loop.
#include "app/game_form.h"
#include "platform/sdl/sdl_application.h"

int main() {
    velmor::platform::SdlApplication app;
    velmor::app::TGameForm form(app);
    app.Run(form);
    return 0;
}
