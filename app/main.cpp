// The program entry: the command line, the game directory, the real window's application, the
// game window and the message loop.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_directory.h"
#include "app/game_form.h"
#include "platform/sdl/end_signals.h"
#include "platform/sdl/sdl_application.h"

namespace {

constexpr const char* kTitle = "Velmor";

constexpr const char* kAdvice = ".\nStart velmor in a folder that holds the game's files, or name one with --dir DIR.";

// The game plays in its current directory; this makes the chosen game directory current, after
// telling the player once about each file of theirs it plays instead of the installed one.
// Returns false, after saying why, when there is none to play in.
bool EnterGameDirectory(const velmor::app::CommandLine& line) {
    namespace fs = std::filesystem;
    try {
        const velmor::app::ChosenGameDirectory chosen =
            velmor::app::ChooseGameDirectory(velmor::app::SourcesOfThisProcess(line.Dir));
        if (!chosen.Fill.NotYetTold.empty()) {
            velmor::platform::ShowStartupNotice(kTitle,
                                                velmor::app::PlayersFilesNotice(chosen.Path, chosen.Fill.NotYetTold));
        }
        std::error_code error;
        fs::current_path(chosen.Path, error);
        if (error) {
            velmor::platform::ShowStartupError(
                kTitle, "cannot play in the game folder " + chosen.Path.string() + ": " + error.message());
            return false;
        }
        return true;
    } catch (const velmor::app::GameDirectoryError& e) {
        velmor::platform::ShowStartupError(kTitle, std::string(e.what()) + kAdvice);
        return false;
    }
}

// --reset-data: puts the installed files back and says which, on the terminal it was typed in.
int ResetData(const velmor::app::CommandLine& line) {
    try {
        const velmor::app::ChosenGameDirectory reset =
            velmor::app::ResetGameDirectory(velmor::app::SourcesOfThisProcess(line.Dir));
        if (reset.Fill.Copied.empty()) {
            std::cout << "velmor: " << reset.Path.string() << " already holds the installed data files\n";
        }
        for (const std::string& name : reset.Fill.Copied) {
            std::cout << "velmor: put back the installed " << name << " in " << reset.Path.string() << "\n";
        }
        return 0;
    } catch (const velmor::app::GameDirectoryError& e) {
        std::cerr << "velmor: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // From the very start: a box before the window (a notice about the player's files) closes on
    // an end asked for as well.
    velmor::platform::CatchEndSignals();
    velmor::app::CommandLine line;
    try {
        line = velmor::app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const velmor::app::UsageError& e) {
        std::cerr << "velmor: " << e.what() << "\n" << velmor::app::UsageText();
        return 2;
    }
    if (line.Help) {
        std::cout << velmor::app::UsageText();
        return 0;
    }
    if (line.Version) {
        std::cout << "velmor " << VELMOR_VERSION << "\n";
        return 0;
    }
    if (line.ResetData) {
        return ResetData(line);
    }
    if (!EnterGameDirectory(line)) {
        return 1;
    }
    if (velmor::platform::EndAsked()) {
        return 0;
    }
    try {
        velmor::platform::SdlApplication app(line.Scale);
        velmor::app::TGameForm form(app);
        form.Additions = !line.Classic;
        // The original game showed its own pixels, enlarged as blocks by the screen; with the
        // additions on, a larger window shows everything drawn anew at its own pixels.
        form.DrawAtScreenResolution = form.Additions;
        app.Run(form);
    } catch (const std::exception& e) {
        // Errors inside the window's handlers are shown in the error box; this is only for what
        // fails before there is a window to show it in.
        std::cerr << "velmor: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
