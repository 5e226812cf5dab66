// velmor-headless: runs the game on the headless backend, driven by commands one a line.
#include <fstream>
#include <iostream>
#include <string>

#include "app/game_form.h"
#include "platform/headless/headless_application.h"
#include "tools/headless/driver.h"
#include "tools/headless/state_dump.h"

// Reads the options, opens the script or falls back to standard input, starts the form on the
// headless application and hands both to RunScript, whose result is the exit status. The arguments
// and the script file are checked first, so a bad call ends before the application is made.
int main(int argc, char** argv) {
    using namespace velmor;
    // --classic plays the game without its additions, as the game program's own option does.
    bool classic = false;
    const char* script = nullptr;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--classic") {
            classic = true;
        } else if (script == nullptr && (arg.rfind("--", 0) != 0 || arg.size() == 2)) {
            // The first argument without a leading "--" is the script, and so is "--" alone; a
            // second one falls to the usage error.
            script = argv[i];
        } else {
            usage = true;
        }
    }
    if (usage) {
        std::cerr << "usage: velmor-headless [--classic] [SCRIPT]  (commands are read from standard input without "
                     "SCRIPT)"
                  << std::endl;
        return tools::kExitScriptError;
    }
    std::ifstream file;
    if (script != nullptr) {
        file.open(script);
        if (!file) {
            std::cerr << "velmor-headless: cannot open the script \"" << script << "\"" << std::endl;
            return tools::kExitFailure;
        }
    }
    std::istream& in = script != nullptr ? static_cast<std::istream&>(file) : std::cin;

    platform::HeadlessApplication app;
    app::TGameForm form(app);
    form.Additions = !classic;
    app.Run(form);
    // The lambda refers to form and app, so each call shows their present state.
    return tools::RunScript(in, std::cout, std::cerr, app, form, [&] { return tools::StateJson(form, app); });
}
