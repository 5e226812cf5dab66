// Choosing the game directory and filling it from the installed data.
#include "app/game_directory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>

#include "game/level_file.h"
#include "scores/safe_replace.h"
#include "scores/score_file.h"

namespace velmor::app {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "velmor";
// Earlier versions named a copy in progress "." + its final name + this + a random part, and
// kept a lock file of this name beside the record; what they left is removed.
constexpr const char* kPartialMark = ".partial-";
constexpr const char* kOldLockName = ".installed-files.lock";
// How long a fill waits for another fill of the same folder, which copies a few megabytes.
constexpr std::chrono::seconds kFillLockPatience{2};

bool HoldsLevelFile(const fs::path& dir) {
    std::error_code error;
    return fs::is_regular_file(dir / game::kLevelFileName, error);
}

// The problem an error number stands for, in the words a player looks for.
std::string ProblemText(int error) {
    if (error == ENOSPC) return "the disk is full (" + std::string(std::strerror(error)) + ")";
    if (error == EDQUOT) return "the disk quota is used up (" + std::string(std::strerror(error)) + ")";
    return std::strerror(error);
}

// A file opened to be read, closed when it goes. Only a regular file is opened, and without
// waiting, so that a named pipe under a data file's name never holds the game up.
class ReadFile {
public:
    explicit ReadFile(const fs::path& file, int flags = 0) {
        fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags);
        if (fd_ < 0) {
            error_ = errno;
        } else if (::fstat(fd_, &info_) != 0 || !S_ISREG(info_.st_mode)) {
            ::close(std::exchange(fd_, -1));
        }
    }
    ~ReadFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    bool Open() const { return fd_ >= 0; }
    // Why it could not be opened: an error number, or 0 when it is no regular file.
    int Error() const { return error_; }
    const struct stat& Info() const { return info_; }
    // Up to `size` bytes; 0 at the end, -1 on an error (errno says which).
    ssize_t Read(char* data, std::size_t size) {
        for (;;) {
            const ssize_t got = ::read(fd_, data, size);
            if (got >= 0 || errno != EINTR) return got;
        }
    }
    // The same from offset `at`.
    ssize_t ReadAt(char* data, std::size_t size, off_t at) {
        for (;;) {
            const ssize_t got = ::pread(fd_, data, size, at);
            if (got >= 0 || errno != EINTR) return got;
        }
    }

private:
    int fd_ = -1;
    int error_ = 0;
    struct stat info_ {};
};

// Whether two files hold the same bytes; a file that cannot be read differs from everything.
bool SameContents(const fs::path& a, const fs::path& b) {
    ReadFile inA(a);
    ReadFile inB(b);
    if (!inA.Open() || !inB.Open() || inA.Info().st_size != inB.Info().st_size) return false;
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<char> blockA(kBlock);
    std::vector<char> blockB(kBlock);
    for (;;) {
        const ssize_t gotA = inA.Read(blockA.data(), kBlock);
        const ssize_t gotB = inB.Read(blockB.data(), kBlock);
        if (gotA < 0 || gotA != gotB || !std::equal(blockA.begin(), blockA.begin() + gotA, blockB.begin())) {
            return false;
        }
        if (gotA == 0) return true;
    }
}

// A file as the record knows it: its size and the time it was last changed. An edit changes the
// time; a copy the fill makes takes the installed file's time.
struct FileStamp {
    std::int64_t Size = 0;
    std::int64_t Seconds = 0;
    std::int64_t Nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
    bool NewerThan(const FileStamp& other) const {
        return Seconds != other.Seconds ? Seconds > other.Seconds : Nanoseconds > other.Nanoseconds;
    }
};

FileStamp StampOf(const struct stat& info) {
    return {static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

// The record of a filled folder: for each installed file, either the copy the fill left there
// ("copied", with the copy's stamp) or the player's own file that is played instead ("own", with
// the stamp of the installed file the player was told about).
struct RecordEntry {
    bool Own = false;
    FileStamp Stamp;
    bool operator==(const RecordEntry&) const = default;
};
using Record = std::map<std::string, RecordEntry>;

constexpr const char* kRecordHeading =
    "# The game's data files as the game last put them here, so that it can tell its own old\n"
    "# copies from the files you changed. Removing this file is harmless.\n";

// Reads the record; whatever it lacks or cannot make sense of is simply not known.
Record ReadRecord(const fs::path& file) {
    Record record;
    // The record holds a line for each installed file; anything much longer is not the game's.
    constexpr std::size_t kBytesMax = 1 << 20;
    ReadFile in(file, O_NOFOLLOW);
    std::string text;
    std::vector<char> block(64 * 1024);
    for (ssize_t got = 0; in.Open() && text.size() < kBytesMax && (got = in.Read(block.data(), block.size())) > 0;) {
        text.append(block.data(), static_cast<std::size_t>(got));
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        RecordEntry entry;
        std::string name;
        if (!(words >> kind >> entry.Stamp.Size >> entry.Stamp.Seconds >> entry.Stamp.Nanoseconds) ||
            (kind != "copied" && kind != "own")) {
            continue;
        }
        entry.Own = kind == "own";
        words.ignore(1);
        std::getline(words, name);
        if (!name.empty()) {
            record[name] = entry;
        }
    }
    return record;
}

std::string RecordText(const Record& record) {
    std::string text = kRecordHeading;
    for (const auto& [name, entry] : record) {
        text += (entry.Own ? "own " : "copied ") + std::to_string(entry.Stamp.Size) + " " +
                std::to_string(entry.Stamp.Seconds) + " " + std::to_string(entry.Stamp.Nanoseconds) + " " + name + "\n";
    }
    return text;
}

bool IsPartialName(const std::string& name) {
    const std::size_t mark = name.rfind(kPartialMark);
    return name.size() > 1 && name.front() == '.' && mark != std::string::npos && mark > 1 &&
           mark + std::strlen(kPartialMark) < name.size();
}

// An installed file handed out piece by piece to the replace that copies it. A read error is
// kept, so that the copy's failure can name it.
class FileSource : public scores::ByteSource {
public:
    explicit FileSource(ReadFile& in) : in_(in) {}
    std::uint64_t Size() const override { return static_cast<std::uint64_t>(in_.Info().st_size); }
    std::size_t Next(char* out, std::size_t room) override {
        const ssize_t got = in_.ReadAt(out, room, at_);
        if (got < 0) {
            error_ = errno;
            return 0;
        }
        at_ += got;
        return got;
    }
    bool Restart() override {
        at_ = 0;
        return true;
    }
    int Error() const { return error_; }

private:
    ReadFile& in_;
    off_t at_ = 0;
    int error_ = 0;
};

// How the fill replaces a file: the name itself gets the new file, whatever stands there (a
// link the player put there is the player's, never written through), and where `replace` is
// false only a name where nothing stands is taken.
scores::ReplaceOptions FillReplaceOptions(bool replace) {
    scores::ReplaceOptions options;
    options.FollowLinks = false;
    options.ReplaceExisting = replace;
    return options;
}

// The words for a replace that failed: a full disk is called that.
std::string ReplaceProblem(const scores::ReplaceReport& report) {
    return report.Error != 0 ? ProblemText(report.Error) : "it " + report.Problem;
}

// Copies `from` to `to` by the crash-safe replace, under a fresh name beside it renamed into place
// once it is on the disk; with `replace` false, a file that appears at `to` meanwhile is left as
// it is. The copy keeps the installed file's time. Returns the stamp of the copy.
FileStamp CopyIntoPlace(const fs::path& from, const fs::path& to, bool replace) {
    auto failure = [&](const std::string& problem) {
        return GameDirectoryError("cannot copy " + from.string() + " to " + to.string() + ": " + problem);
    };
    ReadFile in(from);
    if (!in.Open()) throw failure(in.Error() != 0 ? ProblemText(in.Error()) : "it is not a file");
    FileSource source(in);
    scores::ReplaceOptions options = FillReplaceOptions(replace);
    options.ModificationTime = in.Info().st_mtim;
    const scores::ReplaceReport report = scores::ReplaceWhole(to.string(), options, source);
    if (source.Error() != 0) throw failure("cannot read it: " + ProblemText(source.Error()));
    if (!report.Done() && !report.Changed()) throw failure(ReplaceProblem(report));
    struct stat copy {};
    return ::lstat(to.c_str(), &copy) == 0 ? StampOf(copy) : StampOf(in.Info());
}

// Replaces `file` by one holding `text`, by the crash-safe replace.
void WriteIntoPlace(const fs::path& file, const std::string& text) {
    scores::StringSource source(text);
    const scores::ReplaceReport report = scores::ReplaceWhole(file.string(), FillReplaceOptions(true), source);
    if (!report.Done()) throw GameDirectoryError("cannot write " + file.string() + ": " + ReplaceProblem(report));
}

// Removes what fills that were killed left behind: the temporary files of the copies of
// `installed` (never the score file's, which a game may be saving just now), the partial files
// and the lock file of earlier versions, and links that someone put at such names (removing a
// link removes the link alone, never what it points to). Only with the fill's lock held.
void RemoveStalePartialFiles(const fs::path& dir, const std::vector<fs::path>& installed) {
    for (const fs::path& source : installed) {
        if (source.filename() != scores::kScoreFileName) {
            scores::RemoveStaleReplaceFiles((dir / source.filename()).string());
        }
    }
    scores::RemoveStaleReplaceFiles((dir / kInstalledRecordName).string());
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        std::error_code ignored;
        const std::string name = entry.path().filename().string();
        if ((IsPartialName(name) || name == kOldLockName) &&
            !fs::is_directory(fs::symlink_status(entry.path(), ignored))) {
            fs::remove(entry.path(), ignored);
        }
    }
}

// Why `dir` could not be made a folder, in words that name what stands in the way: a link that
// leads nowhere (which the system calls "File exists") is named with where it leads.
std::string FolderProblem(const fs::path& dir, const std::error_code& error) {
    for (fs::path part = dir; !part.empty(); part = part.parent_path()) {
        std::error_code ignored;
        if (fs::is_symlink(fs::symlink_status(part, ignored))) {
            const fs::path destination = fs::read_symlink(part, ignored);
            if (!fs::exists(part, ignored)) {
                return part.string() + " is a link to " + destination.string() + ", which does not exist";
            }
            if (!fs::is_directory(part, ignored)) {
                return part.string() + " is a link to " + destination.string() + ", which is not a folder";
            }
        }
        if (part == part.parent_path()) break;
    }
    return error ? error.message() : std::string("it is not a folder");
}

std::string NoDataText(const std::vector<fs::path>& candidates) {
    std::string text = std::string("the game's data files are not installed (no ") + game::kLevelFileName + " in ";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        text += (i == 0 ? "" : " or ") + candidates[i].string();
    }
    return text + (candidates.empty() ? "any known folder)" : ")");
}

fs::path DataFor(const fs::path& dir, const GameDirectorySources& sources) {
    const std::optional<fs::path> data = FindDataDirectory(sources.DataDirCandidates);
    if (!data) {
        throw GameDirectoryError("cannot fill the game folder " + dir.string() + ": " +
                                 NoDataText(sources.DataDirCandidates));
    }
    return *data;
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

FillReport FillGameDirectory(const fs::path& dir, const fs::path& dataDir, FillMode mode) {
    std::error_code error;
    fs::create_directories(dir, error);
    if (error || !fs::is_directory(dir)) {
        throw GameDirectoryError("cannot create the game folder " + dir.string() + ": " + FolderProblem(dir, error));
    }
    if (fs::equivalent(dir, dataDir, error)) {
        throw GameDirectoryError("cannot fill " + dir.string() + " from itself: it is where the game is installed");
    }
    std::vector<fs::path> installed;
    for (const fs::directory_entry& entry : fs::directory_iterator(dataDir, error)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored)) installed.push_back(entry.path());
    }
    if (error) {
        throw GameDirectoryError("cannot read the installed data in " + dataDir.string() + ": " + error.message());
    }
    std::sort(installed.begin(), installed.end());

    // Fills of one folder take turns under a lock on the folder itself, which everyone who may
    // fill it can take. A fill that cannot have it (another one held it for seconds, or a file
    // system without locks) goes on without it; it then leaves the temporary files alone, since
    // they might be another fill's.
    const scores::PathLock lock(dir.string(), kFillLockPatience);
    if (lock.Held()) {
        RemoveStalePartialFiles(dir, installed);
    }
    const fs::path recordFile = dir / kInstalledRecordName;
    const Record record = ReadRecord(recordFile);
    Record newRecord;
    FillReport report;

    for (const fs::path& source : installed) {
        const std::string name = source.filename().string();
        const fs::path target = dir / name;
        struct stat data {};
        if (::stat(source.c_str(), &data) != 0) {
            throw GameDirectoryError("cannot read the installed " + source.string() + ": " + ProblemText(errno));
        }
        struct stat present {};
        if (::lstat(target.c_str(), &present) != 0) {
            if (errno != ENOENT) {
                throw GameDirectoryError("cannot look at " + target.string() + ": " + ProblemText(errno));
            }
            // Missing: copied, though never over a score file that appears meanwhile.
            const FileStamp stamp = CopyIntoPlace(source, target, name != scores::kScoreFileName);
            if (name != scores::kScoreFileName) newRecord[name] = {false, stamp};
            report.Copied.push_back(name);
            continue;
        }
        if (name == scores::kScoreFileName) {
            continue;
        }
        const bool fileOrLink = S_ISREG(present.st_mode) || S_ISLNK(present.st_mode);
        if (fileOrLink && SameContents(source, target)) {
            newRecord[name] = {false, StampOf(present)};
            continue;
        }
        // It differs. The fill's own copy of an older installation is unchanged since the fill
        // made it; without a record of it, a copy is no newer than the installed file.
        const auto known = record.find(name);
        // A link is always the player's.
        const bool ownCopy = S_ISREG(present.st_mode) &&
                             (known == record.end() ? !StampOf(present).NewerThan(StampOf(data))
                                                    : !known->second.Own && known->second.Stamp == StampOf(present));
        if (!fileOrLink || ownCopy || mode == FillMode::PutInstalledBack) {
            newRecord[name] = {false, CopyIntoPlace(source, target, true)};
            report.Copied.push_back(name);
            continue;
        }
        const RecordEntry own{true, StampOf(data)};
        report.Kept.push_back(name);
        if (known == record.end() || known->second != own) {
            report.NotYetTold.push_back(name);
        }
        newRecord[name] = own;
    }

    // Each replace has put its new name on the disk with the folder already.
    if (newRecord != record) {
        WriteIntoPlace(recordFile, RecordText(newRecord));
    }
    return report;
}

ChosenGameDirectory ChooseGameDirectory(const GameDirectorySources& sources) {
    if (sources.ExplicitDir) {
        const fs::path& dir = *sources.ExplicitDir;
        if (HoldsLevelFile(dir)) {
            return {dir, {}};
        }
        return {dir, FillGameDirectory(dir, DataFor(dir, sources))};
    }
    if (HoldsLevelFile(sources.CurrentDir)) {
        return {sources.CurrentDir, {}};
    }
    const fs::path userDir = UserGameDirectory(sources.XdgDataHome, sources.Home);
    const std::optional<fs::path> data = FindDataDirectory(sources.DataDirCandidates);
    if (data) {
        return {userDir, FillGameDirectory(userDir, *data)};
    }
    // Without the installed data, a folder filled by an earlier start still serves.
    if (HoldsLevelFile(userDir)) {
        return {userDir, {}};
    }
    throw GameDirectoryError(sources.CurrentDir.string() + " holds no " + game::kLevelFileName +
                             ", and the game folder " + userDir.string() +
                             " cannot be filled: " + NoDataText(sources.DataDirCandidates));
}

ChosenGameDirectory ResetGameDirectory(const GameDirectorySources& sources) {
    const fs::path dir =
        sources.ExplicitDir ? *sources.ExplicitDir : UserGameDirectory(sources.XdgDataHome, sources.Home);
    return {dir, FillGameDirectory(dir, DataFor(dir, sources), FillMode::PutInstalledBack)};
}

std::string PlayersFilesNotice(const fs::path& dir, const std::vector<std::string>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    const bool one = names.size() == 1;
    return "You play your own " + list + " from " + dir.string() + ": " + (one ? "it differs" : "they differ") +
           " from the installed " + (one ? "file" : "files") + ", so the game keeps " + (one ? "it" : "them") +
           ".\n\"velmor --reset-data\" puts the installed files back (your high scores stay).";
}

GameDirectorySources SourcesOfThisProcess(const std::optional<fs::path>& explicitDir) {
    GameDirectorySources sources;
    sources.ExplicitDir = explicitDir;
    std::error_code error;
    sources.CurrentDir = fs::current_path(error);
    // The data lies at the same place relative to the program wherever the whole tree was
    // installed, so an installation under any prefix finds its own data first.
    // The layout that matches the program's folder comes first: the Debian package keeps the
    // program in games/.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path folder = program.parent_path();
        const fs::path plain = (folder / VELMOR_DATA_FROM_PROGRAM).lexically_normal();
        const fs::path games = (folder / VELMOR_DEB_DATA_FROM_PROGRAM).lexically_normal();
        const bool inGames = folder.filename() == VELMOR_DEB_BINDIR;
        sources.DataDirCandidates = {inGames ? games : plain, inGames ? plain : games};
    }
    const fs::path configured = VELMOR_INSTALLED_DATA_DIR;
    if (std::find(sources.DataDirCandidates.begin(), sources.DataDirCandidates.end(), configured) ==
        sources.DataDirCandidates.end()) {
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
