// Choosing the game directory and filling it from the installed data.
#include "app/game_directory.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include "game/level_file.h"
#include "scores/score_file.h"

namespace velmor::app {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "velmor";
// Beside the record: fills of the same folder hold this lock in turn.
constexpr const char* kLockName = ".installed-files.lock";
// A copy in progress is named "." + its final name + this + a random part.
constexpr const char* kPartialMark = ".partial-";

FillStepHook fillStepHook = nullptr;

// The error number a test asks a step to fail with, or 0.
int InjectedError(FillStep step, const fs::path& file) { return fillStepHook ? fillStepHook(step, file) : 0; }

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

// A new file beside its final name, made exclusively: no file and no link that stands at its name
// is ever written through. It is removed again unless it is put in place. Error() tells why it
// could not be made.
class PartialFile {
public:
    explicit PartialFile(const fs::path& target) : target_(target) {
        static std::mt19937_64 random{std::random_device{}()};
        constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        constexpr int kTries = 100;
        int error = EEXIST;
        for (int attempt = 0; attempt < kTries && error == EEXIST; ++attempt) {
            std::string suffix(6, ' ');
            for (char& ch : suffix) ch = kLetters[random() % (sizeof(kLetters) - 1)];
            path_ = target.parent_path() / ("." + target.filename().string() + kPartialMark + suffix);
            error = InjectedError(FillStep::Create, path_);
            if (error != 0) break;
            // The permissions are those of a new file: the umask (or the folder's default access
            // list) decides, as it does for every file the player makes.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            error = fd_ < 0 ? errno : 0;
        }
        if (error != 0) {
            fd_ = -1;
            error_ = error;
        }
        made_ = fd_ >= 0;
    }
    ~PartialFile() {
        if (fd_ >= 0) ::close(fd_);
        // Only the file this made is removed: a name that someone else took is not ours.
        if (made_ && !placed_) ::unlink(path_.c_str());
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    int Error() const { return error_; }

    // Writes all of `size` bytes; returns 0 or the error number.
    int Write(const char* data, std::size_t size) {
        if (error_ != 0) return error_;
        if (const int error = InjectedError(FillStep::Write, path_)) return error;
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) return errno;
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return 0;
    }

    // Gives the file the installed file's time, so that an unchanged copy keeps telling its age.
    void TakeTime(const struct stat& installed) {
        const struct timespec times[2] = {installed.st_atim, installed.st_mtim};
        if (fd_ >= 0) ::futimens(fd_, times);
    }

    // Flushes the file to the disk and gives it its final name: over what stands there, or, when
    // `replace` is false, only where nothing does (returns EEXIST otherwise). Returns 0 or the
    // error number.
    int PutInPlace(bool replace) {
        if (error_ != 0) return error_;
        int error = InjectedError(FillStep::Flush, path_);
        if (error == 0 && ::fsync(fd_) != 0) error = errno;
        if (error == 0 && ::close(std::exchange(fd_, -1)) != 0) error = errno;
        if (error == 0) error = InjectedError(FillStep::Rename, target_);
        if (error == 0) error = Rename(replace);
        placed_ = error == 0;
        return error;
    }

    const fs::path& Path() const { return path_; }

private:
    int Rename(bool replace) {
        if (replace) return ::rename(path_.c_str(), target_.c_str()) == 0 ? 0 : errno;
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS) return errno;
        // A file system that cannot rename without replacing can still make a second name, which
        // never replaces anything either.
        if (::link(path_.c_str(), target_.c_str()) != 0) return errno;
        ::unlink(path_.c_str());
        return 0;
    }

    fs::path target_;
    fs::path path_;
    int fd_ = -1;
    int error_ = 0;
    bool made_ = false;
    bool placed_ = false;
};

// Copies `from` to `to` through a partial file; with `replace` false, a file that appears at `to`
// meanwhile is left as it is. Returns the stamp of the copy.
FileStamp CopyIntoPlace(const fs::path& from, const fs::path& to, bool replace) {
    auto failure = [&](const std::string& problem) {
        return GameDirectoryError("cannot copy " + from.string() + " to " + to.string() + ": " + problem);
    };
    ReadFile in(from);
    if (!in.Open()) throw failure(in.Error() != 0 ? ProblemText(in.Error()) : "it is not a file");
    PartialFile partial(to);
    if (partial.Error() != 0) throw failure(ProblemText(partial.Error()));
    std::vector<char> block(64 * 1024);
    for (;;) {
        const ssize_t got = in.Read(block.data(), block.size());
        if (got < 0) throw failure("cannot read it: " + ProblemText(errno));
        if (got == 0) break;
        if (const int error = partial.Write(block.data(), static_cast<std::size_t>(got))) {
            throw failure(ProblemText(error));
        }
    }
    partial.TakeTime(in.Info());
    if (const int error = partial.PutInPlace(replace); error != 0 && !(error == EEXIST && !replace)) {
        throw failure(ProblemText(error));
    }
    struct stat copy {};
    return ::lstat(to.c_str(), &copy) == 0 ? StampOf(copy) : StampOf(in.Info());
}

// Replaces `file` by one holding `text`, through a partial file.
void WriteIntoPlace(const fs::path& file, const std::string& text) {
    PartialFile partial(file);
    int error = partial.Write(text.data(), text.size());
    if (error == 0) error = partial.PutInPlace(true);
    if (error != 0) throw GameDirectoryError("cannot write " + file.string() + ": " + ProblemText(error));
}

// The lock that fills of one folder take in turn, released when it goes. A folder where the
// lock cannot be had (no right to make a file, or another process holding it for seconds) is
// filled without it; the lock then only keeps that fill from removing partial files, since they
// might be another fill's.
class FillLock {
public:
    explicit FillLock(const fs::path& dir) {
        fd_ = ::open((dir / kLockName).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd_ < 0) return;
        constexpr int kTries = 40;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~FillLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FillLock(const FillLock&) = delete;
    FillLock& operator=(const FillLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// Removes what fills that were killed left behind: files under a partial name, and links that
// someone put there (removing a link removes the link alone, never what it points to).
void RemoveStalePartialFiles(const fs::path& dir) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        std::error_code ignored;
        if (IsPartialName(entry.path().filename().string()) &&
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

void SetFillStepHook(FillStepHook hook) { fillStepHook = hook; }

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

    const FillLock lock(dir);
    if (lock.Held()) {
        RemoveStalePartialFiles(dir);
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

    if (newRecord != record) {
        WriteIntoPlace(recordFile, RecordText(newRecord));
    }
    if (!report.Copied.empty() || newRecord != record) {
        // The new names last beyond a crash only once the folder itself is on the disk.
        const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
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
