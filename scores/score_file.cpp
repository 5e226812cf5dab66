// Reading, splitting into level tables and safely rewriting the high-score file.
#include "scores/score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "game/text_lines.h"

namespace velmor::scores {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = 26;

SaveStepHook saveStepHook = nullptr;

std::string CutLine(std::string_view line) {
    return std::string(line.substr(0, kScoreLineCapacity));
}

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
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [](const std::string& line) { return IsHeaderLine(line); }));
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

std::string ErrorText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

SaveOutcome Failure(const std::string& path, const std::string& problem) {
    return SaveOutcome{false, "The high scores could not be saved to " + path + ": " + problem +
                                  ". They are kept until the game ends."};
}

// The whole file as bytes; a missing or unreadable file gives nothing.
std::optional<std::string> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

// Writes text to a new file beside target and renames it over target once it is on disk.
// Returns 0 on success or the errno value of the step that failed; the old file is then intact.
int ReplaceFile(const std::string& target, const std::string& text, mode_t mode) {
    const std::string temp = target + ".tmp";
    // A temporary file left by an interrupted save is stale; removing it first, and then
    // creating exclusively, also keeps us from writing through a link planted under its name.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        return errno;
    }
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return error;
    };
    // The umask may have narrowed the mode of an existing file's copy; give it back.
    if (::fchmod(fd, mode) != 0) {
        return fail(errno);
    }
    const std::size_t half = text.size() / 2;
    if (!WriteAll(fd, text.data(), half)) {
        return fail(errno);
    }
    CallHook(SaveStep::TempHalfWritten);
    if (!WriteAll(fd, text.data() + half, text.size() - half)) {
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
    std::string directory = std::filesystem::path(target).parent_path().string();
    if (directory.empty()) {
        directory = ".";
    }
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}

}  // namespace

bool IsHeaderLine(std::string_view line) {
    return !line.empty() && line.front() == '*';
}

std::string LevelHeaderText(int level) {
    return "*Level " + std::to_string(level);
}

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
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void ReadScoreFile(game::GameState& state, const std::string& path) {
    std::vector<std::string> lines = game::ReadTextLines(path);
    for (std::string& line : lines) {
        if (line.size() > kScoreLineCapacity) {
            line.resize(kScoreLineCapacity);
            line.shrink_to_fit();
        }
    }
    state.ScoreLines = std::move(lines);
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
    for (const std::string& line : state.ScoreLines) {
        lines.push_back(WritableLine(line));
    }

    // Every level up to the one being saved, and every level of the level file, gets a header,
    // and one more header closes the last section, so that the file stays well-formed.
    const int level = state.ScoreLevel;
    const std::size_t wanted = static_cast<std::size_t>(std::max<int>(level, state.LevelCount));
    std::size_t headers = CountHeaders(lines);
    if (wanted > 0 && headers <= wanted) {
        while (headers < wanted) {
            lines.push_back(LevelHeaderText(static_cast<int>(++headers)));
        }
        lines.emplace_back(kEndHeaderText);
    }

    const std::size_t header = HeaderIndex(lines, level);
    if (header == lines.size()) {
        // Level 0 has no section; the file is written back as it stands.
        return lines;
    }
    const std::size_t next = NextHeaderIndex(lines, header);
    std::vector<std::string> table;
    table.reserve(state.ScoreTable.size());
    for (const std::string& entry : state.ScoreTable) {
        std::string line = WritableLine(entry);
        // An entry must never open a section of its own, or every later level would shift.
        if (IsHeaderLine(line)) {
            line.front() = ' ';
        }
        table.push_back(std::move(line));
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header + 1),
                lines.begin() + static_cast<std::ptrdiff_t>(next));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(header + 1), table.begin(), table.end());
    return lines;
}

SaveOutcome SaveScoreFile(game::GameState& state, const std::string& path) {
    std::vector<std::string> lines = SavedScoreLines(state);
    const std::string text = ScoreFileText(lines);

    // A link to the file is followed, so that the file it names is replaced and the link stays.
    std::string target = path;
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
        if (!ec) {
            target = resolved.string();
        }
    }

    // The panel saves on every repaint; when the file already holds exactly these bytes there is
    // nothing to protect or to flush, and a read-only file that is up to date is no failure.
    if (FileBytes(target) == text) {
        ReadScoreFile(state, path);
        return SaveOutcome{};
    }

    SaveOutcome outcome;
    mode_t mode = 0666;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            outcome = Failure(path, "it is not a regular file");
        } else if ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
            // Writing in place would fail on such a file; replacing it by a rename would not,
            // but the player marked it read-only, so it is left alone.
            outcome = Failure(path, "the file is read-only");
        } else if (::access(target.c_str(), R_OK) != 0) {
            // Its results never reached memory, so writing ours would lose them.
            outcome = Failure(path, "the file cannot be read, so it is left as it is");
        }
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        outcome = Failure(path, ErrorText(errno));
    }
    if (outcome.Saved) {
        const int error = ReplaceFile(target, text, mode);
        if (error != 0) {
            outcome = Failure(path, ErrorText(error));
        }
    }

    if (outcome.Saved) {
        ReadScoreFile(state, path);
    } else {
        state.ScoreLines = std::move(lines);
    }
    return outcome;
}

std::optional<std::string> SaveFailureNotice::Take(const SaveOutcome& outcome) {
    if (outcome.Saved || told_) {
        return std::nullopt;
    }
    told_ = true;
    return outcome.Message;
}

void SetSaveStepHook(SaveStepHook hook) {
    saveStepHook = hook;
}

}  // namespace velmor::scores
