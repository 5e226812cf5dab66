// The level file reader: header search, board section until "+", molecule until "*" or "#".
#include "game/level_file.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "game/text_lines.h"

namespace velmor::game {
namespace {

bool StartsWith(std::string_view line, char marker) { return !line.empty() && line[0] == marker; }

// Fills one grid row from a line: at most `width` cells, the rest up to `width` with `filler`.
template <typename Row>
void StoreRow(Row& row, const std::string& line, int width, std::uint8_t filler) {
    const int stored = static_cast<int>(std::min<std::size_t>(line.size(), static_cast<std::size_t>(width)));
    row[0] = static_cast<std::uint8_t>(stored);
    for (int c = 1; c <= width; ++c) {
        row[c] = c <= stored ? static_cast<std::uint8_t>(line[static_cast<std::size_t>(c - 1)]) : filler;
    }
}

// The grammar of one level's lines after its header, taken one line at a time: board lines up
// to a line beginning with "+", then molecule lines up to a line beginning with "*" or "#".
// Empty lines carry no cells. Beyond `rowsKept` board or molecule lines nothing more is kept,
// so that a reader of a file of any size holds no more than the game can store.
class LevelSectionReader {
public:
    LevelSectionReader(LevelLayout& level, std::size_t boardKept, std::size_t moleculeKept)
        : level_(level), boardKept_(boardKept), moleculeKept_(moleculeKept) {}

    // Takes the next line; false once the level's lines have ended (that line is not its own).
    bool Line(std::string_view line) {
        if (!inMolecule_) {
            if (StartsWith(line, '+')) {
                level_.BoardClosed = true;
                inMolecule_ = true;
            } else if (!line.empty() && level_.BoardLines.size() < boardKept_) {
                level_.BoardLines.emplace_back(line);
            }
            return true;
        }
        if (StartsWith(line, '*') || StartsWith(line, '#')) {
            return false;
        }
        if (!line.empty() && level_.MoleculeLines.size() < moleculeKept_) {
            level_.MoleculeLines.emplace_back(line);
        }
        return true;
    }

private:
    LevelLayout& level_;
    std::size_t boardKept_;
    std::size_t moleculeKept_;
    bool inMolecule_ = false;
};

constexpr std::size_t kKeepAll = std::numeric_limits<std::size_t>::max();
// A board row never holds more than this many characters of a line; one more tells that a line
// was longer.
constexpr std::size_t kLineKeep = kBoardColsMax + 1;

// The index of every header line.
std::vector<std::size_t> HeaderLines(const std::vector<std::string>& lines) {
    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (StartsWith(lines[i], '*')) {
            headers.push_back(i);
        }
    }
    return headers;
}

// The level whose header is lines[header].
LevelLayout ParseAfterHeader(const std::vector<std::string>& lines, std::size_t header) {
    LevelLayout level;
    LevelSectionReader reader(level, kKeepAll, kKeepAll);
    for (std::size_t i = header + 1; i < lines.size() && reader.Line(lines[i]); ++i) {
    }
    return level;
}

}  // namespace

std::optional<LevelLayout> ParseLevel(const std::vector<std::string>& lines, int level) {
    int headers = 0;
    for (std::size_t i = 0; i < lines.size() && level >= 1; ++i) {
        if (StartsWith(lines[i], '*') && ++headers == level) {
            return ParseAfterHeader(lines, i);
        }
    }
    return std::nullopt;
}

std::vector<LevelLayout> ParseLevelLines(const std::vector<std::string>& lines) {
    std::vector<LevelLayout> levels;
    for (std::size_t header : HeaderLines(lines)) {
        levels.push_back(ParseAfterHeader(lines, header));
    }
    return levels;
}

std::uint8_t CountLevels(const std::vector<std::string>& lines) {
    return static_cast<std::uint8_t>(std::min<std::size_t>(HeaderLines(lines).size(), kLevelCountMax));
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
            return reader->Line(line);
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

}  // namespace velmor::game
