// The program entry: the real window's application, the game window, and the message loop.
#include <exception>
#include <iostream>

#include "app/game_form.h"
#include "platform/sdl/sdl_application.h"

int main() {
    try {
        velmor::platform::SdlApplication app;
        velmor::app::TGameForm form(app);
        app.Run(form);
    } catch (const std::exception& e) {
        // Errors inside the window's handlers are shown in the error box; this is only for what
        // fails before there is a window to show it in.
        std::cerr << "velmor: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
