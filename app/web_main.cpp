// The program entry in the browser: the page has unpacked the game directory and made it current;
// the web application shows the game window in the page's canvas.
#include <exception>

#include "app/game_form.h"
#include "platform/web/web_application.h"

int main() {
    try {
        velmor::platform::WebApplication app;
        velmor::app::TGameForm form(app);
        app.Run(form);
    } catch (const std::exception& e) {
        // Errors inside the window's handlers are shown in the error box; this is only for what
        // fails before there is a window.
        velmor::platform::ShowWebStartupError(e.what());
        return 1;
    }
    return 0;
}
