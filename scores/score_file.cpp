// Reading, splitting into level tables and safely rewriting the high-score file.
#include "scores/score_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

#include "game/text_lines.h"
#include "scores/record.h"

namespace velmor::scores {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = 26;

SaveStepHook saveStepHook = nullptr;

std::string CutLine(std::string_view line) { return std::string(line.substr(0, kScoreLineCapacity)); }

// A line as it may be written: cut to the capacity, and without the two characters that would
// end the line or the whole file early when it is read back.
std::string WritableLine(std::string_view line) {
    std::string out = CutLine(line);
    for (char& ch : out) {
        if (ch == kCarriageReturn || ch == kCtrlZ) {
            ch = ' ';
        }
    }
    return out;
}

std::size_t CountHeaders(const std::vector<std::string>& lines) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return IsHeaderLine(line); }));
}

// The index of the header that opens level's section, or lines.size() when there is none.
std::size_t HeaderIndex(const std::vector<std::string>& lines, int level) {
    if (level < 1) {
        return lines.size();
    }
    int seen = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsHeaderLine(lines[i]) && ++seen == level) {
            return i;
        }
    }
    return lines.size();
}

// The index of the first header after index from, or lines.size().
std::size_t NextHeaderIndex(const std::vector<std::string>& lines, std::size_t from) {
    for (std::size_t i = from + 1; i < lines.size(); ++i) {
        if (IsHeaderLine(lines[i])) {
            return i;
        }
    }
    return lines.size();
}

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

SaveOutcome Failure(const std::string& path, const std::string& problem) {
    return SaveOutcome{false, "The high scores could not be saved to " + path + ": " + problem +
                                  ". They are kept until the game ends."};
}

// The bytes of a file of these lines, each followed by CR LF, handed out piece by piece, so that
// a save never holds the whole text of a long file in memory beside its lines.
class LinesText {
public:
    explicit LinesText(const std::vector<std::string>& lines) : lines_(lines) {}

    // The number of bytes of the whole text.
    std::size_t Size() const {
        std::size_t size = 0;
        for (const std::string& line : lines_) {
            size += line.size() + kLineEnd.size();
        }
        return size;
    }

    // Copies the next bytes of the text, at most `room` of them, to `out`; 0 at the end.
    std::size_t Next(char* out, std::size_t room) {
        std::size_t given = 0;
        while (given < room && line_ < lines_.size()) {
            const std::string& line = lines_[line_];
            const std::string_view part =
                at_ < line.size() ? std::string_view(line).substr(at_) : kLineEnd.substr(at_ - line.size());
            const std::size_t count = std::min(part.size(), room - given);
            std::copy_n(part.data(), count, out + given);
            given += count;
            at_ += count;
            if (at_ == line.size() + kLineEnd.size()) {
                ++line_;
                at_ = 0;
            }
        }
        return given;
    }

private:
    static constexpr std::string_view kLineEnd = "\r\n";
    const std::vector<std::string>& lines_;
    std::size_t line_ = 0;
    std::size_t at_ = 0;  // the position in the current line followed by its line end
};

constexpr std::size_t kPieceSize = 64 * 1024;

// Whether the file already holds exactly the text of these lines; both are read in pieces.
bool FileHolds(const std::string& path, const std::vector<std::string>& lines) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    LinesText text(lines);
    const std::size_t size = text.Size();
    struct stat info {};
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) == size;
    // Left uninitialised: each comparison looks only at the bytes just read and just made.
    std::array<char, kPieceSize> fromFile;
    std::array<char, kPieceSize> fromLines;
    std::size_t at = 0;
    while (same) {
        const ssize_t got = ::read(fd, fromFile.data(), fromFile.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            same = got == 0 && at == size;
            break;
        }
        const auto count = static_cast<std::size_t>(got);
        same = text.Next(fromLines.data(), count) == count &&
               std::equal(fromFile.begin(), fromFile.begin() + got, fromLines.begin());
        at += count;
    }
    ::close(fd);
    return same;
}

void CallHook(SaveStep step) {
    if (saveStepHook != nullptr) {
        saveStepHook(step);
    }
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Writes the next `count` bytes of the text, a piece at a time.
bool WriteText(int fd, LinesText& text, std::size_t count) {
    std::array<char, kPieceSize> piece;
    while (count > 0) {
        const std::size_t made = text.Next(piece.data(), std::min(count, piece.size()));
        if (made == 0) {
            errno = EIO;  // the text ended before its own size: never, but no endless loop
            return false;
        }
        if (!WriteAll(fd, piece.data(), made)) {
            return false;
        }
        count -= made;
    }
    return true;
}

std::string DirectoryOf(const std::string& target) {
    std::string directory = std::filesystem::path(target).parent_path().string();
    return directory.empty() ? std::string(".") : directory;
}

// The temporary files of saves are named after the file, a marker and six characters that make
// each name unique.
constexpr const char* kTempMarker = ".tmp.";
constexpr std::size_t kTempUniqueChars = 6;

// Removes what earlier saves that were killed left behind. Only called with the lock held, when
// no other game is in the middle of a save, so every such file is stale.
void RemoveStaleTempFiles(const std::string& target) {
    const std::filesystem::path path(target);
    const std::string prefix = path.filename().string() + kTempMarker;
    DIR* dir = ::opendir(DirectoryOf(target).c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string directory = DirectoryOf(target);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + kTempUniqueChars && name.compare(0, prefix.size(), prefix) == 0) {
            const std::string stale = directory + "/" + name;
            struct stat info {};
            if (::lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
                ::unlink(stale.c_str());
            }
        }
    }
    ::closedir(dir);
    // The fixed name that saves of earlier versions used.
    ::unlink((target + ".tmp").c_str());
}

// The mode of a new file: what the umask allows of read and write for everyone.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Writes text to a file of a name of its own beside target and renames it over target once it
// is on disk. Returns 0 on success or the errno value of the step that failed; the old file is
// then intact. `existing` is the old file's status, or nothing for a new file.
int ReplaceFile(const std::string& target, const std::vector<std::string>& lines,
                const std::optional<struct stat>& existing, int& tempError) {
    std::string temp = target + kTempMarker + std::string(kTempUniqueChars, 'X');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        tempError = errno;
        return errno;
    }
    tempError = 0;
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return error;
    };
    if (existing) {
        // The owner and group are kept where the process may keep them; the mode always.
        if (::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
            (void)::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
        }
        if (::fchmod(fd, existing->st_mode & 07777) != 0) {
            return fail(errno);
        }
    } else if (::fchmod(fd, NewFileMode()) != 0) {
        return fail(errno);
    }
    LinesText text(lines);
    const std::size_t size = text.Size();
    const std::size_t half = size / 2;
    if (!WriteText(fd, text, half)) {
        return fail(errno);
    }
    CallHook(SaveStep::TempHalfWritten);
    if (!WriteText(fd, text, size - half)) {
        return fail(errno);
    }
    if (::fsync(fd) != 0) {
        return fail(errno);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return error;
    }
    CallHook(SaveStep::TempSynced);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return error;
    }
    // The rename itself reaches the disk with the directory; a failure here leaves a complete
    // file either way, so it is not reported.
    const int dirFd = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}

// Rewrites an existing file in place: used only where no file can be made beside it. The new
// bytes are written over the old ones from the start and the file is then cut to their length,
// so that its owner, group and mode stay exactly as they were.
int RewriteInPlace(const std::string& target, const std::vector<std::string>& lines) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return errno;
    }
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = EINVAL;
    } else {
        LinesText text(lines);
        const std::size_t size = text.Size();
        if (!WriteText(fd, text, size) || ::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::fsync(fd) != 0) {
            error = errno;
        }
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

// The advisory lock that makes a save one critical section among the games sharing the file.
// It lives on a file of its own beside the score file, since the score file is replaced by
// every save. Where that file can neither be made nor opened, the score file itself is locked:
// that only happens where no file can be made beside it, so every save there rewrites it in
// place and it stays the same file.
class SaveLock {
public:
    ~SaveLock() {
        if (fd_ >= 0) {
            ::close(fd_);  // closing the descriptor releases the lock
        }
    }
    // Takes the lock, waiting a while for another game's save to end. Returns an empty text, or
    // the problem when another game held it too long.
    std::string Acquire(const std::string& target) {
        const std::string lockPath = target + ".lock";
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | flags, 0666);
        if (fd_ < 0) {
            fd_ = ::open(lockPath.c_str(), O_RDONLY | flags);
        }
        if (fd_ < 0) {
            fd_ = ::open(target.c_str(), O_RDONLY | flags);
        }
        if (fd_ < 0) {
            // Nothing to lock: nothing can be written here either, which the save will report.
            return {};
        }
        constexpr auto kPatience = std::chrono::seconds(5);
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                return {};
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno != EWOULDBLOCK) {
                // A file system without locks: the save goes on, still atomic, without it.
                return {};
            }
            if (std::chrono::steady_clock::now() >= giveUp) {
                return "another game has been saving it for more than 5 seconds";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    int fd_ = -1;
};

// A save adds at most a record and the missing headers, one for each level the game can have
// and one to close the last section.
constexpr std::size_t kRoomForSave = 258;

// Frees what growing the lines left unused, but keeps room for what a save adds, so that a save
// never has to copy all the lines of a long file to make room for one more.
void FitWithRoom(std::vector<std::string>& lines) {
    if (lines.capacity() > lines.size() + kRoomForSave) {
        std::vector<std::string> fitted;
        fitted.reserve(lines.size() + kRoomForSave);
        std::move(lines.begin(), lines.end(), std::back_inserter(fitted));
        lines = std::move(fitted);
    }
}

// The score file's lines as read now, or the problem that kept them from being read.
struct FileLines {
    game::TextFileReport Report;
    std::vector<std::string> Lines;
};

FileLines ReadLines(const std::string& path) {
    FileLines read;
    bool tooLong = false;
    read.Report = game::ReadTextFile(path, kScoreLineCapacity, [&](std::string_view line, std::size_t) {
        if (read.Lines.size() == kScoreLinesMax) {
            tooLong = true;
            return false;
        }
        read.Lines.emplace_back(line);
        return true;
    });
    if (tooLong) {
        read.Report = game::TextFileReport{
            game::TextFileReport::Status::Refused,
            "has more than " + std::to_string(kScoreLinesMax) + " lines, far more than any high-score file"};
    }
    if (read.Report.Refused()) {
        read.Lines.clear();
    }
    FitWithRoom(read.Lines);
    return read;
}

// Whether the file holds exactly these lines as they are read, cut to 16 characters; compared
// line by line, so that nothing of the file is kept. A refusal says why it could not be read.
game::TextFileReport CompareLines(const std::string& path, const std::vector<std::string>& lines, bool& same) {
    std::size_t at = 0;
    same = true;
    game::TextFileReport report = game::ReadTextFile(path, kScoreLineCapacity, [&](std::string_view line, std::size_t) {
        same = at < lines.size() && lines[at] == line;
        ++at;
        return same;
    });
    same = same && at == lines.size() && !report.Refused();
    return report;
}

// The headers that keep the file well-formed: every level up to `wanted` gets one, and one more
// closes the last section.
void AddMissingHeaders(std::vector<std::string>& lines, std::size_t wanted) {
    std::size_t headers = CountHeaders(lines);
    if (wanted > 0 && headers <= wanted) {
        while (headers < wanted) {
            lines.push_back(LevelHeaderText(static_cast<int>(++headers)));
        }
        lines.emplace_back(kEndHeaderText);
    }
}

// Makes every line writable in place: cut to 16 characters and made harmless.
void MakeWritable(std::vector<std::string>& lines) {
    for (std::string& line : lines) {
        if (line.size() > kScoreLineCapacity) {
            line.resize(kScoreLineCapacity);
        }
        std::replace_if(
            line.begin(), line.end(), [](char ch) { return ch == kCarriageReturn || ch == kCtrlZ; }, ' ');
    }
}

// A table entry as it may be written: it must never open a section of its own, or every later
// level would shift.
std::string WritableEntry(const std::string& entry) {
    std::string line = WritableLine(entry);
    if (IsHeaderLine(line)) {
        line.front() = ' ';
    }
    return line;
}

// Replaces the section that `header` opens by `table`. Only a difference in length moves the
// lines after it.
void ReplaceSection(std::vector<std::string>& lines, std::size_t header, const std::vector<std::string>& table) {
    const std::size_t begin = header + 1;
    const std::size_t next = NextHeaderIndex(lines, header);
    const std::size_t common = std::min(next - begin, table.size());
    const auto at = [&lines](std::size_t index) { return lines.begin() + static_cast<std::ptrdiff_t>(index); };
    std::copy_n(table.begin(), common, at(begin));
    if (table.size() > common) {
        lines.insert(at(begin + common), table.begin() + static_cast<std::ptrdiff_t>(common), table.end());
    } else {
        lines.erase(at(begin + common), at(next));
    }
}

// Turns lines as read into the lines a save writes when the file still holds them: every line
// writable, the missing headers added, and the section of level `level` replaced by `table`.
void ApplyTable(std::vector<std::string>& lines, const game::GameState& state) {
    MakeWritable(lines);
    // Every level up to the one being saved, and every level of the level file, gets a header,
    // and one more header closes the last section, so that the file stays well-formed.
    const int level = state.ScoreLevel;
    AddMissingHeaders(lines, static_cast<std::size_t>(std::max<int>(level, state.LevelCount)));

    const std::size_t header = HeaderIndex(lines, level);
    if (header == lines.size()) {
        // Level 0 has no section; the file is written back as it stands.
        return;
    }
    std::vector<std::string> table;
    table.reserve(state.ScoreTable.size());
    for (const std::string& entry : state.ScoreTable) {
        table.push_back(WritableEntry(entry));
    }
    ReplaceSection(lines, header, table);
}

// The lines of a save that failed: what it would have written, kept for the rest of the run.
SaveOutcome FailedSave(game::GameState& state, const std::string& path, const std::string& problem) {
    ApplyTable(state.ScoreLines, state);
    return Failure(path, problem);
}

SaveOutcome Save(game::GameState& state, const std::string& path) {
    if (state.ScoreFileRefused) {
        return FailedSave(state, path, "it could not be read when the game started, so it is left as it is");
    }

    // A link to the file is followed, so that the file it names is replaced and the link stays.
    std::string target = path;
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
        if (!ec) {
            target = resolved.string();
        }
    }

    SaveLock lock;
    if (const std::string problem = lock.Acquire(target); !problem.empty()) {
        return FailedSave(state, path, problem);
    }
    CallHook(SaveStep::Locked);
    RemoveStaleTempFiles(target);

    // The file as it is now: another game may have saved since this one last read it. Usually
    // it still holds what this game read, which a comparison line by line tells without keeping
    // a second copy of a long file; the new lines are then made from the ones in memory, in
    // place. Only a file that another game has changed is read whole, to merge into it.
    bool unchanged = false;
    if (const game::TextFileReport report = CompareLines(target, state.ScoreLines, unchanged); report.Refused()) {
        return FailedSave(state, path, "it " + report.Problem);
    }
    if (unchanged) {
        ApplyTable(state.ScoreLines, state);
    } else {
        FileLines file = ReadLines(target);
        if (file.Report.Refused()) {
            return FailedSave(state, path, "it " + file.Report.Problem);
        }
        state.ScoreLines = MergedScoreLines(std::move(file.Lines), state);
    }
    // From here on ScoreLines holds the new lines, whether or not they reach the disk.
    const std::vector<std::string>& lines = state.ScoreLines;

    SaveOutcome outcome;
    // The panel saves on every repaint; when the file already holds exactly these bytes there is
    // nothing to protect or to flush, and a read-only file that is up to date is no failure.
    if (!FileHolds(target, lines)) {
        std::optional<struct stat> existing;
        struct stat info {};
        if (::stat(target.c_str(), &info) == 0) {
            existing = info;
            if ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
                // Writing in place would fail on such a file; replacing it by a rename would
                // not, but the player marked it read-only, so it is left alone.
                outcome = Failure(path, "the file is read-only");
            }
        } else if (errno != ENOENT) {
            outcome = Failure(path, ErrorText(errno));
        }
        if (outcome.Saved) {
            int tempError = 0;
            int error = ReplaceFile(target, lines, existing, tempError);
            if (error != 0 && tempError != 0 && existing) {
                // No file can be made beside it, but the file itself may be written.
                error = RewriteInPlace(target, lines);
            }
            if (error != 0) {
                outcome = Failure(path, ErrorText(error));
            }
        }
    }

    if (outcome.Saved) {
        state.UnsavedResults.clear();
        // The table shows what the file now holds, other games' results included.
        LoadScoreTable(state);
    }
    return outcome;
}

}  // namespace

bool IsHeaderLine(std::string_view line) { return !line.empty() && line.front() == '*'; }

std::string LevelHeaderText(int level) { return "*Level " + std::to_string(level); }

std::string ScoreRecord(std::string_view name, std::int32_t steps) {
    const std::int32_t moves = std::clamp<std::int32_t>(steps, 0, kRecordMovesMax);
    // A longer name would push the move field out of its columns.
    std::string record(name.substr(0, kRecordNameWidth));
    if (record.size() < kRecordNameWidth) {
        record.append(kRecordNameWidth - record.size(), ' ');
    }
    const std::string digits = std::to_string(moves);
    record.append(kRecordMovesWidth - digits.size(), ' ');
    record += digits;
    assert(record.size() == kRecordNameWidth + kRecordMovesWidth);
    return record;
}

std::int32_t RecordMoves(std::string_view entry) {
    const std::size_t start = kRecordNameWidth;
    if (entry.size() <= start) {
        return 0;
    }
    const std::string_view field = entry.substr(start, kRecordMovesWidth);
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) {
        negative = field[i] == '-';
        ++i;
    }
    std::int32_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
    }
    return negative ? -value : value;
}

std::vector<std::string> FreshScoreLines(int levelCount) {
    std::vector<std::string> lines;
    for (int level = 1; level <= levelCount; ++level) {
        lines.push_back(LevelHeaderText(level));
    }
    lines.emplace_back(kEndHeaderText);
    return lines;
}

std::string ScoreFileText(const std::vector<std::string>& lines) {
    LinesText text(lines);
    std::string bytes(text.Size(), '\0');
    text.Next(bytes.data(), bytes.size());
    return bytes;
}

game::TextFileReport ReadScoreFile(game::GameState& state, const std::string& path) {
    FileLines file = ReadLines(path);
    state.ScoreLines = std::move(file.Lines);
    if (file.Report.Refused()) {
        state.ScoreFileRefused = true;
    }
    return file.Report;
}

std::string RefusedScoreFileMessage(const std::string& path, const std::string& problem) {
    return "The high-score file " + path + " " + problem +
           ". No result is saved during this game, so that the file keeps the records it holds; "
           "new results are kept until the game ends.";
}

void LoadScoreTable(game::GameState& state) {
    const std::vector<std::string>& lines = state.ScoreLines;
    const std::size_t header = HeaderIndex(lines, state.ScoreLevel);
    state.ScoreTable.clear();
    if (header < lines.size()) {
        const std::size_t next = NextHeaderIndex(lines, header);
        state.ScoreTable.assign(lines.begin() + static_cast<std::ptrdiff_t>(header + 1),
                                lines.begin() + static_cast<std::ptrdiff_t>(next));
    }
    UpdateScoreCount(state);
}

void UpdateScoreCount(game::GameState& state) {
    state.ScoreCount = static_cast<std::uint8_t>(
        std::min<std::size_t>(state.ScoreTable.size(), std::numeric_limits<std::uint8_t>::max()));
}

std::vector<std::string> SavedScoreLines(const game::GameState& state) {
    std::vector<std::string> lines;
    lines.reserve(state.ScoreLines.size() + state.ScoreTable.size() + 2);
    lines = state.ScoreLines;
    ApplyTable(lines, state);
    return lines;
}

std::vector<std::string> MergedScoreLines(std::vector<std::string> lines, const game::GameState& state) {
    MakeWritable(lines);
    int wanted = std::max<int>(state.ScoreLevel, state.LevelCount);
    for (const game::GameState::UnsavedResult& result : state.UnsavedResults) {
        wanted = std::max<int>(wanted, result.Level);
    }
    AddMissingHeaders(lines, static_cast<std::size_t>(wanted));
    for (const game::GameState::UnsavedResult& result : state.UnsavedResults) {
        const std::size_t header = HeaderIndex(lines, result.Level);
        if (header == lines.size()) {
            continue;  // level 0 has no section
        }
        const std::size_t next = NextHeaderIndex(lines, header);
        std::vector<std::string> table(lines.begin() + static_cast<std::ptrdiff_t>(header + 1),
                                       lines.begin() + static_cast<std::ptrdiff_t>(next));
        MergeRecord(table, WritableEntry(result.Record));
        ReplaceSection(lines, header, table);
    }
    return lines;
}

SaveOutcome SaveScoreFile(game::GameState& state, const std::string& path) {
    try {
        return Save(state, path);
    } catch (const std::bad_alloc&) {
        return Failure(path, "there is not enough memory");
    } catch (const std::exception& e) {
        return Failure(path, e.what());
    }
}

std::optional<std::string> SaveFailureNotice::Take(const SaveOutcome& outcome) {
    if (outcome.Saved || told_) {
        return std::nullopt;
    }
    told_ = true;
    return outcome.Message;
}

void SetSaveStepHook(SaveStepHook hook) { saveStepHook = hook; }

}  // namespace velmor::scores
