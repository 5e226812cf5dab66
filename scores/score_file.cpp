// Reading, splitting into level tables and safely rewriting the high-score file.
#include "scores/score_file.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "game/text_lines.h"
#include "scores/record.h"
#include "scores/safe_replace.h"

namespace velmor::scores {
namespace {

constexpr char kCtrlZ = 26;

// The characters that would end a line, or the whole file, early when it is read back.
bool BreaksLine(char ch) { return ch == '\r' || ch == '\n' || ch == kCtrlZ; }

// A line as it may be written: cut to the capacity, and with blanks for the characters that
// would split it.
std::string WritableLine(std::string_view line) {
    std::string out(line.substr(0, kScoreLineCapacity));
    std::replace_if(out.begin(), out.end(), BreaksLine, ' ');
    return out;
}

std::size_t CountHeaders(const std::vector<std::string>& lines) {
    return std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return IsHeaderLine(line); });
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

SaveOutcome Failure(const std::string& path, const std::string& problem) {
    return SaveOutcome{
        false, false,
        "The high scores could not be saved to " + path + ": " + problem + ". They are kept until the game ends."};
}

// `holder` says, in brackets, what the other game holds, where that is something the player can see.
SaveOutcome Busy(const std::string& path, const std::string& holder) {
    return SaveOutcome{false, true,
                       "The high scores could not be saved to " + path +
                           " just now: another game has been saving it for a while" + holder +
                           ". They are kept, and the game tries again."};
}

// The bytes of a file of these lines, each followed by CR LF, handed out piece by piece, so that
// a save never holds the whole text of a long file in memory beside its lines. A first line that
// itself begins with a byte-order mark gets one before it, since a reader skips the first.
// `tail` follows the last line as it stands: what a file held from its end-of-text mark on.
class LinesText : public ByteSource {
public:
    explicit LinesText(const std::vector<std::string>& lines, std::string_view tail = {})
        : lines_(lines),
          mark_(!lines.empty() && lines.front().starts_with(game::kByteOrderMark) ? game::kByteOrderMark
                                                                                  : std::string_view()),
          tail_(tail) {}

    std::uint64_t Size() const override {
        std::uint64_t size = mark_.size() + tail_.size();
        for (const std::string& line : lines_) {
            size += line.size() + kLineEnd.size();
        }
        return size;
    }

    std::size_t Next(char* out, std::size_t room) override {
        std::size_t given = 0;
        while (given < room && markAt_ < mark_.size()) {
            out[given++] = mark_[markAt_++];
        }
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
        if (line_ == lines_.size()) {
            const std::size_t count = std::min(tail_.size() - tailAt_, room - given);
            std::copy_n(tail_.data() + tailAt_, count, out + given);
            given += count;
            tailAt_ += count;
        }
        return given;
    }

    bool Restart() override {
        markAt_ = line_ = at_ = tailAt_ = 0;
        return true;
    }

private:
    static constexpr std::string_view kLineEnd = "\r\n";
    const std::vector<std::string>& lines_;
    std::string_view mark_;
    std::size_t markAt_ = 0;
    std::size_t line_ = 0;
    std::size_t at_ = 0;  // the position in the current line followed by its line end
    std::string_view tail_;
    std::size_t tailAt_ = 0;
};

// Hands a file's contents to a line sink, line by line, each cut to 16 characters. Begin starts
// the lines afresh, after `restart` has dropped what the sink took from an earlier attempt.
// A file keeps at most this much behind an end-of-text mark: a joining of two high-score files
// or a stray Ctrl-Z of an editor leaves far less. A file with more is not saved, since the save
// would have to hold it all in memory.
constexpr std::size_t kScoreTailMax = 16u << 20;

std::string TailTooLongText() {
    return "holds more than " + std::to_string(kScoreTailMax >> 20) +
           " MB after a Ctrl-Z character (an end-of-text mark), which the game keeps but does not read";
}

// What a file holds from its first end-of-text mark on, which readers never look at.
struct ContentTail {
    std::string Bytes;
    // More than kScoreTailMax bytes stand there; Bytes holds none of them.
    bool TooLong = false;
};

// What stands from the end-of-text mark on is gathered into `tail`, byte for byte, so that a save
// can put it back behind the mark: a Ctrl-Z that someone's editor or a joining of two files left
// inside the file must not cost the lines after it.
class ContentLines : public ContentSink {
public:
    ContentLines(std::function<void()> restart, game::LineSink sink, ContentTail& tail)
        : restart_(std::move(restart)), sink_(std::move(sink)), tail_(tail) {}
    void Begin() override {
        restart_();
        tail_ = {};
        ended_ = false;
        splitter_.emplace(kScoreLineCapacity, sink_);
    }
    bool Piece(std::string_view bytes) override {
        if (!ended_) {
            const std::size_t mark = bytes.find(kCtrlZ);
            if (mark == std::string_view::npos) return splitter_->Feed(bytes);
            // The mark ends the text; the lines before it reach the sink first.
            if (!splitter_->Feed(bytes.substr(0, mark))) return false;
            splitter_->Feed(bytes.substr(mark, 1));
            ended_ = true;
            bytes.remove_prefix(mark);
        }
        if (tail_.Bytes.size() + bytes.size() > kScoreTailMax) {
            tail_.TooLong = true;
            return false;
        }
        tail_.Bytes.append(bytes);
        return true;
    }
    // The end of the contents: the last line when it has no line end.
    void Finish() {
        if (splitter_) splitter_->Finish();
    }

private:
    std::function<void()> restart_;
    game::LineSink sink_;
    ContentTail& tail_;
    bool ended_ = false;
    std::optional<game::TextLineSplitter> splitter_;
};

// Reads contents by `read` (the whole file, or the file as a save finds it) line by line.
using ContentReader = std::function<game::TextFileReport(ContentSink&)>;

game::TextFileReport ReadContentLines(const ContentReader& read, std::function<void()> restart, game::LineSink sink,
                                      ContentTail& tail) {
    ContentLines lines(std::move(restart), std::move(sink), tail);
    game::TextFileReport report = read(lines);
    if (tail.TooLong) {
        tail.Bytes.clear();
        report = game::TextFileReport{game::TextFileReport::Status::Refused, TailTooLongText()};
    }
    if (!report.Refused()) lines.Finish();
    return report;
}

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
    ContentTail Tail;
};

FileLines ReadLines(const ContentReader& read) {
    FileLines file;
    bool tooLong = false;
    file.Report = ReadContentLines(
        read,
        [&] {
            file.Lines.clear();
            tooLong = false;
        },
        [&](std::string_view line, std::size_t) {
            if (file.Lines.size() == kScoreLinesMax) {
                tooLong = true;
                return false;
            }
            file.Lines.emplace_back(line);
            return true;
        },
        file.Tail);
    if (tooLong) {
        file.Report = game::TextFileReport{
            game::TextFileReport::Status::Refused,
            "has more than " + std::to_string(kScoreLinesMax) + " lines, far more than any high-score file"};
    }
    if (file.Report.Refused()) {
        file.Lines.clear();
    }
    FitWithRoom(file.Lines);
    return file;
}

// Whether the contents hold exactly these lines as they are read, cut to 16 characters;
// compared line by line, so that nothing of the file is kept. A refusal says why it could not
// be read.
game::TextFileReport CompareLines(const ContentReader& read, const std::vector<std::string>& lines, bool& same,
                                  ContentTail& tail) {
    // A missing file is read without beginning: it holds no lines.
    std::size_t at = 0;
    same = true;
    game::TextFileReport report = ReadContentLines(
        read,
        [&] {
            at = 0;
            same = true;
        },
        [&](std::string_view line, std::size_t) {
            same = at < lines.size() && lines[at] == line;
            ++at;
            return same;
        },
        tail);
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
        std::replace_if(line.begin(), line.end(), BreaksLine, ' ');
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
    AddMissingHeaders(lines, std::max<int>(level, state.LevelCount));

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
SaveOutcome FailedSave(game::GameState& state, SaveOutcome outcome) {
    ApplyTable(state.ScoreLines, state);
    return outcome;
}

SaveOutcome FailedSave(game::GameState& state, const std::string& path, const std::string& problem) {
    return FailedSave(state, Failure(path, problem));
}

// One attempt at a save. Changed in `raced` tells that another game made the file while this one
// meant to make it; the next attempt then merges into what that game wrote.
SaveOutcome SaveOnce(game::GameState& state, const std::string& path, std::chrono::milliseconds lockPatience,
                     bool& raced) {
    raced = false;
    SafeReplace replace(path, CtrlZTextOptions(lockPatience));
    if (const ReplaceReport begun = replace.Begin(); !begun.Done()) {
        return FailedSave(state, begun.Busy() ? Busy(path, "") : Failure(path, "it " + begun.Problem));
    }
    const ContentReader readNow = [&replace](ContentSink& sink) { return replace.Read(sink); };

    // The file as it is now: another game may have saved since this one last read it. Usually
    // it still holds what this game read, which a comparison line by line tells without keeping
    // a second copy of a long file; the new lines are then made from the ones in memory, in
    // place. Only a file that another game has changed is read whole, to merge into it.
    bool unchanged = false;
    ContentTail tail;
    if (const game::TextFileReport report = CompareLines(readNow, state.ScoreLines, unchanged, tail);
        report.Refused()) {
        return FailedSave(state, path, "it " + report.Problem);
    }
    if (unchanged) {
        ApplyTable(state.ScoreLines, state);
    } else {
        FileLines file = ReadLines(readNow);
        if (file.Report.Refused()) {
            return FailedSave(state, path, "it " + file.Report.Problem);
        }
        state.ScoreLines = MergedScoreLines(std::move(file.Lines), state);
        tail = std::move(file.Tail);
    }
    // From here on ScoreLines holds the new lines, whether or not they reach the disk, and the
    // table follows them at once: a save that fails after this point may still have left these
    // lines on the disk, and the next save, finding the file unchanged, writes the table back
    // into them. A table kept from before the merge would then drop another game's records.
    LoadScoreTable(state);

    // The panel saves on every repaint; when the file already holds exactly these bytes there is
    // nothing to protect or to flush, and a read-only file that is up to date is no failure.
    // Whatever stood behind the file's end-of-text mark stays there, byte for byte.
    LinesText current(state.ScoreLines, tail.Bytes);
    if (!replace.Holds(current)) {
        LinesText text(state.ScoreLines, tail.Bytes);
        if (const ReplaceReport written = replace.Write(text); !written.Done()) {
            raced = written.Changed();
            return Failure(path, "it " + written.Problem);
        }
    }
    state.UnsavedResults.clear();
    return {};
}

SaveOutcome Save(game::GameState& state, const std::string& path, std::chrono::milliseconds lockPatience) {
    if (state.ScoreFileRefused) {
        return FailedSave(state, path, "it could not be read when the game started, so it is left as it is");
    }
    // Each game that finds no file may make one; all but the first find the file there when they
    // try again and merge their results into it. More games than this at once are not played.
    constexpr int kAttempts = 16;
    SaveOutcome outcome;
    bool raced = true;
    for (int attempt = 0; raced && attempt < kAttempts; ++attempt) outcome = SaveOnce(state, path, lockPatience, raced);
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
    std::string bytes(static_cast<std::size_t>(text.Size()), '\0');
    text.Next(bytes.data(), bytes.size());
    return bytes;
}

game::TextFileReport ReadScoreFile(game::GameState& state, const std::string& path) {
    const ReplaceOptions options = CtrlZTextOptions(kSaveLockPatience);
    FileLines file = ReadLines([&](ContentSink& sink) { return ReadReplacedFile(path, options, sink); });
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
    AddMissingHeaders(lines, wanted);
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

SaveOutcome SaveScoreFile(game::GameState& state, const std::string& path, std::chrono::milliseconds lockPatience) {
    try {
        return Save(state, path, lockPatience);
    } catch (const std::bad_alloc&) {
        return Failure(path, "there is not enough memory");
    } catch (const std::exception& e) {
        return Failure(path, e.what());
    }
}

SaveOutcome LockedOutSave(game::GameState& state, const std::string& path) {
    try {
        return FailedSave(state, Busy(path, ""));
    } catch (const std::bad_alloc&) {
        return Failure(path, "there is not enough memory");
    }
}

std::optional<std::string> SaveFailureNotice::Take(const SaveOutcome& outcome) {
    if (outcome.Saved) {
        return std::nullopt;
    }
    bool& told = outcome.Busy ? busyTold_ : told_;
    if (told) {
        return std::nullopt;
    }
    told = true;
    return outcome.Message;
}

}  // namespace velmor::scores
