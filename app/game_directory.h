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

// What a fill does with a data file that differs from the installed one because the player
// changed it.
enum class FillMode {
    // An ordinary start: the player's file stays and is played.
    KeepPlayersFiles,
    // --reset-data: the installed file replaces it.
    PutInstalledBack,
};

// What a fill did, by file name.
struct FillReport {
    // Put in from the installed data: missing before, or the copy of an older installation.
    std::vector<std::string> Copied;
    // The player's own files, kept in place of the installed ones.
    std::vector<std::string> Kept;
    // Those of Kept that the player has not been told about yet (or not since the installed
    // file last changed).
    std::vector<std::string> NotYetTold;
};

// The name of the record, kept in a filled folder, of what the fill put there.
inline constexpr const char* kInstalledRecordName = ".installed-files";

// Creates `dir` when needed and brings every file of `dataDir` into it:
//  - a file that is missing is copied;
//  - the score file, when it is there, is never touched: it holds the player's results;
//  - a file that differs from the installed one is replaced when it is the fill's own copy of an
//    older installation, and kept when the player changed it (see FillMode). The record
//    kInstalledRecordName tells the two apart; without an entry there, a file newer than the
//    installed one counts as the player's.
// Every file is written by the crash-safe replace of scores/safe_replace.h: under a fresh name
// beside the final one, created exclusively with the permissions the umask allows (a file that
// stands there keeps its mode), flushed and renamed into place, so that an interrupted fill
// leaves no half file under a real name; what a fill that was killed left is removed by the
// next one. Fills of the same folder take turns under a lock on the folder. Raises
// GameDirectoryError naming the folder or file that could not be made or written and why (a
// full disk is called that).
FillReport FillGameDirectory(const std::filesystem::path& dir, const std::filesystem::path& dataDir,
                             FillMode mode = FillMode::KeepPlayersFiles);

// The game directory to play in, and what filling it found.
struct ChosenGameDirectory {
    std::filesystem::path Path;
    FillReport Fill;
};

// The game directory to play in, filled when it is the per-user folder or an empty named one:
//  - --dir DIR: DIR as it is when it holds the level file, else DIR filled from the data;
//  - else the current directory when it holds the level file;
//  - else the per-user game directory, filled from the data.
// Raises GameDirectoryError when none can be had.
ChosenGameDirectory ChooseGameDirectory(const GameDirectorySources& sources);

// --reset-data: fills the folder the game fills (DIR with --dir, else the per-user folder) with
// the installed files in place of the player's own; the score file stays as it is.
ChosenGameDirectory ResetGameDirectory(const GameDirectorySources& sources);

// What the player is told about the files of `names` in `dir` that the game plays instead of the
// installed ones.
std::string PlayersFilesNotice(const std::filesystem::path& dir, const std::vector<std::string>& names);

// The sources as this process sees them: its environment, its current directory, and the data
// folder installed beside the program (found from the program's own path) or at the place the
// build was configured to install to.
GameDirectorySources SourcesOfThisProcess(const std::optional<std::filesystem::path>& explicitDir);

}  // namespace velmor::app
