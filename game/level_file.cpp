// The level file reader: header search, board section until "+", molecule until "*" or "#".
#include "game/level_file.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <optional>
#include <string>

#include "game/game_state.h"
#include "game/text_lines.h"

namespace velmor::game {
namespace {

bool StartsWith(std::string_view line, char marker) { return !line.empty() && line[0] == marker; }

// Fills one grid row from a line: at most `width` cells, the rest up to `width` with `filler`.
template <typename Row>
void StoreRow(Row& row, const std::string& line, int width, std::uint8_t filler) {
    // Index 0 holds the row's length, so the row has room for one cell less than its size.
    assert(width >= 0 && static_cast<std::size_t>(width) < row.size() && "a row never takes more cells than it holds");
    const int stored = static_cast<int>(std::min<std::size_t>(line.size(), width));
    row[0] = static_cast<std::uint8_t>(stored);
    for (int c = 1; c <= width; ++c) {
        row[c] = c <= stored ? static_cast<std::uint8_t>(line[c - 1]) : filler;
    }
}

// What a level's reader wants after a line.
enum class Next {
    More,        // the next line
    SkipToPlus,  // nothing before the next line beginning with "+" matters any more
    Done,        // the level's lines have ended
};

// The grammar of one level's lines after its header, taken one line at a time: board lines up
// to a line beginning with "+", then molecule lines up to a line beginning with "*" or "#".
// Empty lines carry no cells. Beyond `boardKept` or `moleculeKept` lines nothing more is kept.
// Once a board has taken a header line (its "+" line is missing), nothing reads more of the
// level than the game stores, 16 board rows and 8 molecule rows: the level checker stops at that
// header line. So the rest is passed over, which keeps a file of many such levels from costing
// time and memory with the square of its length.
class LevelSectionReader {
public:
    LevelSectionReader(LevelLayout& level, std::size_t boardKept, std::size_t moleculeKept)
        : level_(level), boardKept_(boardKept), moleculeKept_(moleculeKept) {}

    Next Line(std::string_view line) {
        if (!inMolecule_) {
            if (StartsWith(line, '+')) {
                level_.BoardClosed = true;
                inMolecule_ = true;
                return Next::More;
            }
            if (line.empty() || BoardFull()) {
                return BoardFull() ? Next::SkipToPlus : Next::More;
            }
            if (level_.BoardLines.size() < boardKept_) {
                Keep(level_.BoardLines, line, kBoardRowsMax);
            }
            tookHeader_ = tookHeader_ || StartsWith(line, '*');
            return BoardFull() ? Next::SkipToPlus : Next::More;
        }
        if (StartsWith(line, '*') || StartsWith(line, '#') || MoleculeFull()) {
            return Next::Done;
        }
        if (!line.empty() && level_.MoleculeLines.size() < moleculeKept_) {
            Keep(level_.MoleculeLines, line, kMoleculeRowsMax);
        }
        return MoleculeFull() ? Next::Done : Next::More;
    }

private:
    // A section gets room for as many rows as the game stores at its first line, so that a
    // file of many levels costs one allocation a section rather than one for every doubling.
    static void Keep(std::vector<std::string>& rows, std::string_view line, std::size_t usual) {
        if (rows.empty()) {
            rows.reserve(usual);
        }
        rows.emplace_back(line);
    }

    bool BoardFull() const { return tookHeader_ && level_.BoardLines.size() >= kBoardRowsMax; }
    bool MoleculeFull() const { return tookHeader_ && level_.MoleculeLines.size() >= kMoleculeRowsMax; }

    LevelLayout& level_;
    std::size_t boardKept_;
    std::size_t moleculeKept_;
    bool inMolecule_ = false;
    bool tookHeader_ = false;
};

// For every line, the index of the first line at or after it that begins with "+", or the
// number of lines.
std::vector<std::size_t> NextPlusLines(const std::vector<std::string>& lines) {
    std::vector<std::size_t> next(lines.size() + 1, lines.size());
    for (std::size_t i = lines.size(); i-- > 0;) {
        next[i] = StartsWith(lines[i], '+') ? i : next[i + 1];
    }
    return next;
}

constexpr std::size_t kKeepAll = std::numeric_limits<std::size_t>::max();
// A board row never holds more than this many characters of a line; one more tells that a line
// was longer.
constexpr std::size_t kLineKeep = kBoardColsMax + 1;

// The index of every header line of a level the game can load: the first 255.
std::vector<std::size_t> HeaderLines(const std::vector<std::string>& lines) {
    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < lines.size() && headers.size() < kLevelCountMax; ++i) {
        if (StartsWith(lines[i], '*')) {
            headers.push_back(i);
        }
    }
    return headers;
}

// The level whose header is lines[header]. nextPlus(i) gives the index of the first line at or
// after i that begins with "+", or the number of lines.
template <typename NextPlus>
LevelLayout ParseAfterHeader(const std::vector<std::string>& lines, std::size_t header, const NextPlus& nextPlus) {
    LevelLayout level;
    LevelSectionReader reader(level, kKeepAll, kKeepAll);
    std::size_t i = header + 1;
    while (i < lines.size()) {
        const Next next = reader.Line(lines[i]);
        if (next == Next::Done) {
            break;
        }
        i = next == Next::SkipToPlus ? nextPlus(i + 1) : i + 1;
    }
    return level;
}

}  // namespace

std::optional<LevelLayout> ParseLevel(const std::vector<std::string>& lines, int level) {
    int headers = 0;
    for (std::size_t i = 0; i < lines.size() && level >= 1; ++i) {
        if (StartsWith(lines[i], '*') && ++headers == level) {
            // One level skips forward at most once over the file, so a plain search for the
            // next "+" line costs no more than the reading; no table of the whole file is made.
            return ParseAfterHeader(lines, i, [&lines](std::size_t from) {
                while (from < lines.size() && !StartsWith(lines[from], '+')) {
                    ++from;
                }
                return from;
            });
        }
    }
    return std::nullopt;
}

std::vector<LevelLayout> ParseLevelLines(const std::vector<std::string>& lines) {
    const std::vector<std::size_t> headers = HeaderLines(lines);
    std::vector<LevelLayout> levels;
    levels.reserve(headers.size());
    // Many levels may skip to the same distant "+" line: a table answers each in one step.
    const std::vector<std::size_t> nextPlus = NextPlusLines(lines);
    for (std::size_t header : headers) {
        levels.push_back(ParseAfterHeader(lines, header, [&nextPlus](std::size_t from) { return nextPlus[from]; }));
    }
    return levels;
}

std::uint8_t CountLevels(const std::vector<std::string>& lines) {
    int headers = 0;
    for (std::size_t i = 0; i < lines.size() && headers < kLevelCountMax; ++i) {
        if (StartsWith(lines[i], '*')) {
            ++headers;
        }
    }
    return static_cast<std::uint8_t>(headers);
}

TextFileReport CountLevels(const std::string& path, std::uint8_t& levelCount) {
    int headers = 0;
    TextFileReport report = ReadTextFile(path, 1, [&headers](std::string_view line, std::size_t) {
        if (StartsWith(line, '*')) ++headers;
        // Past the largest count there is nothing more to learn from the file.
        return headers < kLevelCountMax;
    });
    levelCount = report.Refused() ? 0 : static_cast<std::uint8_t>(std::min(headers, kLevelCountMax));
    return report;
}

void StoreLevel(GameState& state, const LevelLayout& level) {
    state.BoardRows = 0;
    for (const std::string& line : level.BoardLines) {
        if (state.BoardRows >= kBoardRowsMax) {
            break;
        }
        ++state.BoardRows;
        if (state.BoardRows == 1) {
            state.BoardWidth = static_cast<std::uint8_t>(std::min<std::size_t>(line.size(), kBoardColsMax));
        }
        StoreRow(state.Board[state.BoardRows], line, state.BoardWidth, kWall);
    }
    state.MoleculeRows = 0;
    for (const std::string& line : level.MoleculeLines) {
        if (state.MoleculeRows >= kMoleculeRowsMax) {
            break;
        }
        ++state.MoleculeRows;
        if (state.MoleculeRows == 1) {
            state.MoleculeWidth = static_cast<std::uint8_t>(std::min<std::size_t>(line.size(), kMoleculeColsMax));
        }
        StoreRow(state.Molecule[state.MoleculeRows], line, state.MoleculeWidth, kFloor);
    }
}

LevelLayout LayoutOfState(const GameState& state) {
    LevelLayout level;
    for (int r = 1; r <= state.BoardRows; ++r) {
        std::string row;
        for (int c = 1; c <= state.BoardWidth; ++c) row += static_cast<char>(BoardCell(state, r, c));
        level.BoardLines.push_back(row);
    }
    for (int r = 1; r <= state.MoleculeRows; ++r) {
        std::string row;
        for (int c = 1; c <= state.MoleculeWidth; ++c) row += static_cast<char>(MoleculeCell(state, r, c));
        level.MoleculeLines.push_back(row);
    }
    level.BoardClosed = true;
    return level;
}

void LoadLevel(GameState& state, const std::vector<std::string>& lines) {
    if (!lines.empty()) {
        state.VictoryBanner = false;
    }
    StoreLevel(state, ParseLevel(lines, state.Level).value_or(LevelLayout{}));
}

TextFileReport LoadLevel(GameState& state, const std::string& path) {
    // The file is read piece by piece and only the wanted level's lines are kept, each cut to
    // what a row can hold, so that a file of any size costs no more memory than a small one.
    bool anyLine = false;
    int headers = 0;
    std::optional<LevelLayout> level;
    std::optional<LevelSectionReader> reader;
    TextFileReport report = ReadTextFile(path, kLineKeep, [&](std::string_view line, std::size_t) {
        anyLine = true;
        if (reader) {
            return reader->Line(line) != Next::Done;
        }
        if (state.Level >= 1 && StartsWith(line, '*') && ++headers == state.Level) {
            level.emplace();
            reader.emplace(*level, kBoardRowsMax, kMoleculeRowsMax);
        }
        return state.Level >= 1;
    });
    if (report.Refused()) {
        // Whatever was read before the failure is no whole level.
        level.reset();
    }
    if (anyLine) {
        state.VictoryBanner = false;
    }
    StoreLevel(state, level.value_or(LevelLayout{}));
    return report;
}

std::string RefusedLevelFileMessage(const std::string& path, const std::string& problem, int loadedLevel) {
    const std::string what = path + " " + problem + ". ";
    if (loadedLevel < 1) return what + "The levels cannot be read from it, so the board stays empty.";
    return what + "Level " + std::to_string(loadedLevel) +
           " is played from what could be read before that; the levels further on may not load.";
}

}  // namespace velmor::game
