// velmor-headless: runs the game on the headless backend, driven by commands one a line.
#include <fstream>
#include <iostream>

#include "app/game_form.h"
#include "platform/headless/headless_application.h"
#include "tools/headless/driver.h"
#include "tools/headless/state_dump.h"

// Opens the command source before the application and form exist, so a bad path ends the run
// early; otherwise RunScript's result becomes the exit code.
int main(int argc, char** argv) {
    using namespace velmor;
    // argc counts the program name too, so one SCRIPT gives 2.
    if (argc > 2) {
        std::cerr << "usage: velmor-headless [SCRIPT]  (commands are read from standard input without SCRIPT)"
                  << std::endl;
        return tools::kExitScriptError;
    }
    std::ifstream file;
    if (argc == 2) {
        file.open(argv[1]);
        if (!file) {
            std::cerr << "velmor-headless: cannot open the script \"" << argv[1] << "\"" << std::endl;
            return tools::kExitFailure;
        }
    }
    // A reference, since streams cannot be copied; `file` is declared outside the branch to
    // outlive it.
    std::istream& in = argc == 2 ? static_cast<std::istream&>(file) : std::cin;

    platform::HeadlessApplication app;
    app::TGameForm form(app);
    app.Run(form);
    // The callback captures by reference, so each call dumps the state of that moment.
    return tools::RunScript(in, std::cout, std::cerr, app, form, [&] { return tools::StateJson(form, app); });
}
