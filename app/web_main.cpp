// The program entry in the browser: the page has unpacked the game directory and made it current;
// the web application shows the game window in the page's canvas. The page passes --classic when
// its address asks for the game without its additions; the touch screen's swipes and the state
// told in words are additions too.
#include <exception>
#include <string>
#include <string_view>

#include "app/game_form.h"
#include "app/results_import.h"
#include "app/spoken_state.h"
#include "app/touch_swipe.h"
#include "platform/web/web_application.h"

int main(int argc, char** argv) {
    bool classic = false;
    bool reducedMotion = false;
    for (int i = 1; i < argc; ++i) {
        classic = classic || std::string_view(argv[i]) == "--classic";
        // The browser's prefers-reduced-motion, as the page found it at the start.
        reducedMotion = reducedMotion || std::string_view(argv[i]) == "--reduced-motion";
    }
    try {
        velmor::platform::WebApplication app;
        velmor::app::TGameForm form(app);
        form.Additions = !classic;
        form.ReducedMotion = reducedMotion && !classic;
        if (!classic) {
            app.OnSwipe = [&form](int x, int y, std::uint16_t arrow) { velmor::app::SwipeAtom(form, x, y, arrow); };
            app.Describe = [&form] { return velmor::app::SpokenState(form); };
            // The page has no strip: the strip's line (the hint's words) stands under its commands.
            app.Notice = [&form] { return form.StripMessage(); };
            app.OnImport = [&form](const std::string& path) { return velmor::app::ImportResultsFile(form, path); };
        }
        app.Run(form);
    } catch (const std::exception& e) {
        // Errors inside the window's handlers are shown in the error box; this is only for what
        // fails before there is a window.
        velmor::platform::ShowWebStartupError(e.what());
        return 1;
    }
    return 0;
}
