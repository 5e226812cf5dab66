// Where the game plays: the folder it is started in, one named on the command line, or a folder
// of the player's own that is filled from the installed data.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmor::app {

// A game directory that cannot be found, made or filled; the text names the folder or file and
// the problem.
class GameDirectoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the choice depends on, gathered by the caller so that the choice itself can be tested.
struct GameDirectorySources {
    // --dir DIR, when given.
    std::optional<std::filesystem::path> ExplicitDir;
    // The folder the program was started in.
    std::filesystem::path CurrentDir;
    // Where the installed data may lie, most likely first.
    std::vector<std::filesystem::path> DataDirCandidates;
    // The environment: $XDG_DATA_HOME and the home folder ($HOME, else the password file's).
    std::optional<std::string> XdgDataHome;
    std::optional<std::string> Home;
};

// The per-user game directory: $XDG_DATA_HOME/velmor, or ~/.local/share/velmor when the variable
// is unset, empty or not an absolute path. Raises GameDirectoryError when there is no home.
std::filesystem::path UserGameDirectory(const std::optional<std::string>& xdgDataHome,
                                        const std::optional<std::string>& home);

// The first candidate that holds the level file, if any.
std::optional<std::filesystem::path> FindDataDirectory(const std::vector<std::filesystem::path>& candidates);

// Creates `dir` when needed and copies into it every file of `dataDir` that is missing there or
// differs from the installed one. A score file that is already there is never touched: it holds
// the player's results. Each file is written beside its final name and renamed into place, so
// an interrupted copy leaves no half file. Returns the names of the files copied. Raises
// GameDirectoryError naming the folder or file that could not be made or written.
std::vector<std::string> FillGameDirectory(const std::filesystem::path& dir, const std::filesystem::path& dataDir);

// The game directory to play in, filled when it is the per-user folder or an empty named one:
//  - --dir DIR: DIR as it is when it holds the level file, else DIR filled from the data;
//  - else the current directory when it holds the level file;
//  - else the per-user game directory, filled from the data.
// Raises GameDirectoryError when none can be had.
std::filesystem::path ChooseGameDirectory(const GameDirectorySources& sources);

// The sources as this process sees them: its environment, its current directory, and the data
// folder installed beside the program (found from the program's own path) or at the place the
// build was configured to install to.
GameDirectorySources SourcesOfThisProcess(const std::optional<std::filesystem::path>& explicitDir);

}  // namespace velmor::app
