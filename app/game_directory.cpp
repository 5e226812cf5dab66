// Choosing the game directory and filling it from the installed data.
#include "app/game_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "game/level_file.h"
#include "scores/score_file.h"

namespace velmor::app {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "velmor";

bool HoldsLevelFile(const fs::path& dir) {
    std::error_code error;
    return fs::is_regular_file(dir / game::kLevelFileName, error);
}

// Whether two files hold the same bytes; a file that cannot be read differs from everything.
bool SameContents(const fs::path& a, const fs::path& b) {
    std::error_code error;
    const auto sizeA = fs::file_size(a, error);
    if (error) return false;
    const auto sizeB = fs::file_size(b, error);
    if (error || sizeA != sizeB) return false;
    std::ifstream inA(a, std::ios::binary);
    std::ifstream inB(b, std::ios::binary);
    if (!inA || !inB) return false;
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<char> blockA(kBlock);
    std::vector<char> blockB(kBlock);
    while (inA && inB) {
        inA.read(blockA.data(), kBlock);
        inB.read(blockB.data(), kBlock);
        if (inA.gcount() != inB.gcount() ||
            !std::equal(blockA.begin(), blockA.begin() + inA.gcount(), blockB.begin())) {
            return false;
        }
    }
    return inA.eof() && inB.eof();
}

void CopyIntoPlace(const fs::path& from, const fs::path& to) {
    const fs::path partial =
        to.parent_path() / ("." + to.filename().string() + ".partial-" + std::to_string(::getpid()));
    std::error_code error;
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error);
    if (!error) {
        fs::rename(partial, to, error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw GameDirectoryError("cannot copy " + from.string() + " to " + to.string() + ": " + error.message());
    }
}

std::string NoDataText(const std::vector<fs::path>& candidates) {
    std::string text = std::string("the game's data files are not installed (no ") + game::kLevelFileName + " in ";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        text += (i == 0 ? "" : " or ") + candidates[i].string();
    }
    return text + (candidates.empty() ? "any known folder)" : ")");
}

}  // namespace

fs::path UserGameDirectory(const std::optional<std::string>& xdgDataHome, const std::optional<std::string>& home) {
    // Only an absolute setting counts; a relative one would depend on where the game starts.
    if (xdgDataHome && !xdgDataHome->empty() && fs::path(*xdgDataHome).is_absolute()) {
        return fs::path(*xdgDataHome) / kFolderName;
    }
    if (home && !home->empty()) {
        return fs::path(*home) / ".local" / "share" / kFolderName;
    }
    throw GameDirectoryError("there is no home folder to keep the game in: neither XDG_DATA_HOME nor HOME is set");
}

std::optional<fs::path> FindDataDirectory(const std::vector<fs::path>& candidates) {
    for (const fs::path& dir : candidates) {
        if (HoldsLevelFile(dir)) {
            return dir;
        }
    }
    return std::nullopt;
}

std::vector<std::string> FillGameDirectory(const fs::path& dir, const fs::path& dataDir) {
    std::error_code error;
    fs::create_directories(dir, error);
    if (error || !fs::is_directory(dir)) {
        throw GameDirectoryError("cannot create the game folder " + dir.string() + ": " +
                                 (error ? error.message() : std::string("it is not a folder")));
    }
    std::vector<std::string> copied;
    fs::directory_iterator entries(dataDir, error);
    if (error) {
        throw GameDirectoryError("cannot read the installed data in " + dataDir.string() + ": " + error.message());
    }
    for (const fs::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error)) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        const fs::path target = dir / name;
        const bool present = fs::exists(fs::symlink_status(target, error));
        if (present && name == scores::kScoreFileName) {
            continue;
        }
        if (present && SameContents(entry.path(), target)) {
            continue;
        }
        CopyIntoPlace(entry.path(), target);
        copied.push_back(name);
    }
    return copied;
}

fs::path ChooseGameDirectory(const GameDirectorySources& sources) {
    if (sources.ExplicitDir) {
        const fs::path& dir = *sources.ExplicitDir;
        if (HoldsLevelFile(dir)) {
            return dir;
        }
        const std::optional<fs::path> data = FindDataDirectory(sources.DataDirCandidates);
        if (!data) {
            throw GameDirectoryError("cannot fill the game folder " + dir.string() + ": " +
                                     NoDataText(sources.DataDirCandidates));
        }
        FillGameDirectory(dir, *data);
        return dir;
    }
    if (HoldsLevelFile(sources.CurrentDir)) {
        return sources.CurrentDir;
    }
    const fs::path userDir = UserGameDirectory(sources.XdgDataHome, sources.Home);
    const std::optional<fs::path> data = FindDataDirectory(sources.DataDirCandidates);
    if (data) {
        FillGameDirectory(userDir, *data);
        return userDir;
    }
    // Without the installed data, a folder filled by an earlier start still serves.
    if (HoldsLevelFile(userDir)) {
        return userDir;
    }
    throw GameDirectoryError(sources.CurrentDir.string() + " holds no " + game::kLevelFileName +
                             ", and the game folder " + userDir.string() +
                             " cannot be filled: " + NoDataText(sources.DataDirCandidates));
}

GameDirectorySources SourcesOfThisProcess(const std::optional<fs::path>& explicitDir) {
    GameDirectorySources sources;
    sources.ExplicitDir = explicitDir;
    std::error_code error;
    sources.CurrentDir = fs::current_path(error);
    // The data lies at the same place relative to the program wherever the whole tree was
    // installed, so an installation under any prefix finds its own data first.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        sources.DataDirCandidates.push_back((program.parent_path() / VELMOR_DATA_FROM_PROGRAM).lexically_normal());
    }
    const fs::path configured = VELMOR_INSTALLED_DATA_DIR;
    if (sources.DataDirCandidates.empty() || sources.DataDirCandidates.front() != configured) {
        sources.DataDirCandidates.push_back(configured);
    }
    if (const char* value = std::getenv("XDG_DATA_HOME")) {
        sources.XdgDataHome = value;
    }
    if (const char* value = std::getenv("HOME"); value != nullptr && *value != '\0') {
        sources.Home = value;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        sources.Home = entry->pw_dir;
    }
    return sources;
}

}  // namespace velmor::app
