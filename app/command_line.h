// The game program's command line: the game directory, the window's scale, help and version.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmor::app {

// A command line the program does not understand; the text says what is wrong with it.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    std::optional<std::filesystem::path> Dir;
    std::optional<double> Scale;
    bool Help = false;
    bool Version = false;
    bool ResetData = false;
    // Plays the game without any of its additions: undo, the level list, the help, the strip of
    // controls and the saved progress all stay off, so that the game is exactly the original one.
    bool Classic = false;
};

// Reads the arguments after the program's name: --dir DIR, --scale F (0.5 to 8), --reset-data,
// --classic, --help and --version, each option also as --option=VALUE; a later option overrides an earlier
// one.
// Raises UsageError for anything else.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What --help prints.
std::string UsageText();

}  // namespace velmor::app
