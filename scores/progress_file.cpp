// The progress file's text, its reading at startup and its safe save among several games.
#include "scores/progress_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "game/game_state.h"
#include "scores/safe_replace.h"

namespace velmor::scores {
namespace {

// Collects a small file whole; a file past the limit is cut there and told as too large.
class TextSink : public ContentSink {
public:
    void Begin() override {
        Text.clear();
        TooLarge = false;
    }
    bool Piece(std::string_view bytes) override {
        if (Text.size() + bytes.size() > kProgressBytesMax) {
            TooLarge = true;
            return false;
        }
        Text.append(bytes);
        return true;
    }
    std::string Text;
    bool TooLarge = false;
};

// The words of a line, split at blanks as the C locale knows them (a stream's >> splits there too).
// The page's program carries no C++ streams, whose library would make it a good deal larger.
std::vector<std::string> Words(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    std::vector<std::string> words;
    std::size_t at = text.find_first_not_of(kBlanks);
    while (at != std::string_view::npos) {
        const std::size_t end = text.find_first_of(kBlanks, at);
        words.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        at = end == std::string_view::npos ? end : text.find_first_not_of(kBlanks, end);
    }
    return words;
}

std::optional<int> Number(const std::string& word, int least, int most) {
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    int value = 0;
    for (const char digit : word) value = value * 10 + (digit - '0');
    if (value < least || value > most) return std::nullopt;
    return value;
}

// The largest level number a level file can hold, as the game counts its levels in a byte.
constexpr int kLevelMax = 255;

constexpr const char* kCutShort = "ends before its last line, as if it were cut short";

// Reads one line after the first; returns its problem.
std::optional<std::string> ParseLine(const std::string& line, const std::string& where, Progress& p, bool& ended) {
    const std::size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    const std::vector<std::string> words = Words(rest);
    if (key == "end" && rest.empty()) {
        ended = true;
    } else if (key == "levels" && words.size() == 1) {
        p.LevelSet = words[0];
    } else if (key == "name") {
        p.Name = rest;
    } else if (key == "level" && (words.size() == 1 || (words.size() == 2 && words[1] == "won"))) {
        const auto level = Number(words[0], 0, kLevelMax);
        if (!level) return "names no level on " + where + ": \"" + line + "\"";
        p.Level = *level;
        p.Won = words.size() == 2;
    } else if (key == "cursor" && words.size() == 3) {
        const auto row = Number(words[0], 1, game::kBoardRowsMax);
        const auto col = Number(words[1], 1, game::kBoardColsMax);
        if (!row || !col || (words[2] != "0" && words[2] != "1")) {
            return "has no cursor position on " + where + ": \"" + line + "\"";
        }
        p.Cursor = {*row, *col};
        p.Selected = words[2] == "1";
    } else if (key == "history" && !words.empty()) {
        const auto done = Number(words[0], 0, 999'999'999);
        if (!done || static_cast<std::size_t>(*done) > words.size() - 1) {
            return "counts more moves on the board than it holds on " + where;
        }
        p.Done = static_cast<std::size_t>(*done);
        p.Steps.assign(words.begin() + 1, words.end());
    } else if ((key == "solved" || key == "par") && !words.empty()) {
        const auto level = Number(words[0], 1, kLevelMax);
        if (!level) return "names no level on " + where + ": \"" + line + "\"";
        std::vector<game::Move> moves;
        for (std::size_t w = 1; w < words.size(); ++w) {
            const auto move = game::ParseMove(words[w]);
            if (!move) return "holds \"" + words[w] + "\", which is no move, on " + where;
            moves.push_back(*move);
        }
        (key == "solved" ? p.Solved : p.ProvenPar)[*level] = std::move(moves);
    } else if (key == "hinted" && !words.empty()) {
        for (const std::string& word : words) {
            const auto level = Number(word, 1, kLevelMax);
            if (!level) return "names no level on " + where + ": \"" + line + "\"";
            p.Hinted.insert(*level);
        }
    } else {
        return "has a line it cannot read (" + where + "): \"" + line.substr(0, 40) + "\"";
    }
    return std::nullopt;
}

// Reads the lines after the first one; returns the problem of the first line that is wrong.
std::optional<std::string> ParseBody(const std::vector<std::string>& lines, Progress& p) {
    bool ended = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string where = "line " + std::to_string(i + 1);
        if (ended) {
            if (lines[i].empty()) continue;
            return "has lines after its end (" + where + ")";
        }
        if (std::optional<std::string> problem = ParseLine(lines[i], where, p, ended)) {
            // A wrong last line where the end should follow is most likely one cut in its middle.
            return i + 1 == lines.size() ? kCutShort : *problem;
        }
    }
    if (!ended) {
        return kCutShort;
    }
    return std::nullopt;
}

// A name beside `path` that no file has yet, to keep a file aside under.
ProgressOutcome KeepAside(const std::string& path, const std::string& problem) {
    ProgressOutcome outcome;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".kept-" + std::to_string(n);
        FileSystemCalls calls;
        if (calls.RenameNoReplace(path.c_str(), aside.c_str()) == 0) {
            outcome.KeptAs = aside;
            outcome.Message = "The progress file " + path + " " + problem + ". It was kept as " + aside +
                              ", and the game keeps your progress afresh from now on.";
            return outcome;
        }
        if (errno != EEXIST) break;
    }
    outcome.Message = "The progress file " + path + " " + problem +
                      ". It could not be put aside, so it is left as it is and your progress is not saved "
                      "during this game.";
    return outcome;
}

// Reads the file inside a replace that has begun, and tells what it holds for these levels.
struct FoundFile {
    bool Missing = false;
    Progress Read;
    std::optional<std::string> Problem;  // no progress file of these levels
};

FoundFile ReadFound(SafeReplace& replace, const std::string& levelSet) {
    FoundFile found;
    TextSink sink;
    const game::TextFileReport report = replace.Read(sink);
    if (report.Outcome == game::TextFileReport::Status::Missing) {
        found.Missing = true;
        return found;
    }
    if (report.Refused()) {
        found.Problem = report.Problem;
        return found;
    }
    if (sink.TooLarge) {
        found.Problem = "is larger than a progress file can be";
        return found;
    }
    ProgressParse parse = ParseProgress(sink.Text);
    if (parse.Problem) {
        found.Problem = *parse.Problem;
    } else if (parse.Read.LevelSet != levelSet) {
        found.Problem = "belongs to another level file than this game's DAZODAR.TXT";
    } else {
        found.Read = std::move(parse.Read);
    }
    return found;
}

std::string BusyMessage(const std::string& path) {
    return "The progress file " + path +
           " could not be saved just now: another game has been saving it for a while. The game saves it "
           "again after your next move.";
}

}  // namespace

std::string ProgressText(const Progress& p) {
    std::string text;
    const auto line = [&text](const std::string& l) { text += l + "\r\n"; };
    line(std::string(kProgressFirstLine));
    line("levels " + p.LevelSet);
    line("name " + p.Name);
    line("level " + std::to_string(p.Level) + (p.Won ? " won" : ""));
    line("cursor " + std::to_string(p.Cursor.Row) + " " + std::to_string(p.Cursor.Col) + " " +
         (p.Selected ? "1" : "0"));
    std::string history = "history " + std::to_string(p.Done);
    for (const std::string& step : p.Steps) history += " " + step;
    line(history);
    const auto solutions = [&line](const char* key, const std::map<int, std::vector<game::Move>>& levels) {
        for (const auto& [level, moves] : levels) {
            std::string words = key + (" " + std::to_string(level));
            for (const game::Move& move : moves) words += " " + game::FormatMove(move);
            line(words);
        }
    };
    solutions("solved", p.Solved);
    if (!p.Hinted.empty()) {
        std::string hinted = "hinted";
        for (const int level : p.Hinted) hinted += " " + std::to_string(level);
        line(hinted);
    }
    solutions("par", p.ProvenPar);
    line("end");
    return text;
}

ProgressParse ParseProgress(std::string_view text) {
    ProgressParse parse;
    const std::vector<std::string> lines = game::SplitTextLines(text);
    if (lines.empty() || lines[0] != kProgressFirstLine) {
        parse.Problem =
            "is no progress file of this game (its first line is not \"" + std::string(kProgressFirstLine) + "\")";
        return parse;
    }
    parse.Problem = ParseBody(lines, parse.Read);
    return parse;
}

void RecordSolution(Progress& progress, int level, const std::vector<game::Move>& moves, bool hinted) {
    const auto known = progress.Solved.find(level);
    const bool better = known == progress.Solved.end() || known->second.size() > moves.size() ||
                        (known->second.size() == moves.size() && !hinted && progress.Hinted.count(level) > 0);
    if (!better) return;
    progress.Solved[level] = moves;
    if (hinted) {
        progress.Hinted.insert(level);
    } else {
        progress.Hinted.erase(level);
    }
}

std::optional<std::string> LevelSetMark(const std::string& levelFilePath) {
    // Only a regular file is read: a named pipe or a device there must never hold up the start.
    const int fd = ::open(levelFilePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // FNV-1a over the bytes: any change of the file, however small, gives another mark.
    std::uint64_t hash = 14695981039346656037ull;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
        }
    }
    ::close(fd);
    if (got < 0) return std::nullopt;
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(digits);
}

ProgressOutcome LoadProgressFile(const std::string& path, const std::string& levelSet,
                                 std::chrono::milliseconds lockPatience) {
    ProgressOutcome outcome;
    outcome.Now.LevelSet = levelSet;
    SafeReplace replace(path, CtrlZTextOptions(lockPatience));
    if (const ReplaceReport begun = replace.Begin(); !begun.Done()) {
        outcome.Busy = begun.Busy();
        outcome.Message = begun.Busy() ? BusyMessage(path)
                                       : "The progress file " + path + " " + begun.Problem +
                                             ". Your progress is kept while the game runs.";
        return outcome;
    }
    FoundFile found = ReadFound(replace, levelSet);
    if (found.Problem) {
        ProgressOutcome kept = KeepAside(path, *found.Problem);
        kept.Now.LevelSet = levelSet;
        return kept;
    }
    if (!found.Missing) outcome.Now = std::move(found.Read);
    return outcome;
}

namespace {

// One attempt at a save; `raced` tells that another game made the file while this one meant to
// make it, so that the next attempt keeps what that game saved.
ProgressOutcome SaveProgressOnce(const std::string& path, const Progress& mine, std::chrono::milliseconds lockPatience,
                                 bool& raced) {
    raced = false;
    ProgressOutcome outcome;
    outcome.Now = mine;
    SafeReplace replace(path, CtrlZTextOptions(lockPatience));
    if (const ReplaceReport begun = replace.Begin(); !begun.Done()) {
        outcome.Busy = begun.Busy();
        outcome.Message = begun.Busy() ? BusyMessage(path)
                                       : "The progress file " + path + " could not be saved: it " + begun.Problem +
                                             ". Your progress is kept while the game runs.";
        return outcome;
    }
    FoundFile found = ReadFound(replace, mine.LevelSet);
    if (found.Problem) {
        // What another program left at the name is kept, never written over.
        const ProgressOutcome kept = KeepAside(path, *found.Problem);
        outcome.KeptAs = kept.KeptAs;
        outcome.Message = kept.Message;
        if (kept.KeptAs.empty()) return outcome;
    } else if (!found.Missing) {
        for (const auto& [level, moves] : found.Read.Solved) {
            RecordSolution(outcome.Now, level, moves, found.Read.Hinted.count(level) > 0);
        }
        outcome.Now.ProvenPar.insert(found.Read.ProvenPar.begin(), found.Read.ProvenPar.end());
    }
    const std::string text = ProgressText(outcome.Now);
    StringSource bytes(text);
    if (const ReplaceReport written = replace.Write(bytes); !written.Done()) {
        raced = written.Changed();
        outcome.Busy = written.Busy();
        outcome.Message = "The progress file " + path + " could not be saved: it " + written.Problem +
                          ". Your progress is kept while the game runs.";
        return outcome;
    }
    outcome.Saved = true;
    return outcome;
}

}  // namespace

ProgressOutcome SaveProgressFile(const std::string& path, const Progress& mine,
                                 std::chrono::milliseconds lockPatience) {
    // Games that all find no file each make one; all but the first find it there when they try
    // again.
    constexpr int kAttempts = 16;
    ProgressOutcome outcome;
    bool raced = true;
    for (int attempt = 0; raced && attempt < kAttempts; ++attempt) {
        outcome = SaveProgressOnce(path, mine, lockPatience, raced);
    }
    return outcome;
}

}  // namespace velmor::scores
