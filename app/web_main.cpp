// The program entry in the browser: the page has unpacked the game directory and made it current;
// the web application shows the game window in the page's canvas.
#include <cstring>
#include <exception>

#include "app/game_form.h"
#include "platform/web/web_application.h"

int main(int argc, char** argv) {
    // The page passes --classic (from its address's ?classic) to play without the additions.
    bool classic = false;
    for (int i = 1; i < argc; ++i) {
        classic = classic || std::strcmp(argv[i], "--classic") == 0;
    }
    try {
        velmor::platform::WebApplication app;
        velmor::app::TGameForm form(app);
        form.Additions = !classic;
        app.Run(form);
    } catch (const std::exception& e) {
        // Errors inside the window's handlers are shown in the error box; this is only for what
        // fails before there is a window.
        velmor::platform::ShowWebStartupError(e.what());
        return 1;
    }
    return 0;
}
