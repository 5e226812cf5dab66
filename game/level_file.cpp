// The level file reader: header search, board section until "+", molecule until "*" or "#".
#include "game/level_file.h"

#include <algorithm>

#include "game/text_lines.h"

namespace velmor::game {
namespace {

bool StartsWith(const std::string& line, char marker) { return !line.empty() && line[0] == marker; }

// Fills one grid row from a line: at most `width` cells, the rest up to `width` with `filler`.
template <typename Row>
void StoreRow(Row& row, const std::string& line, int width, std::uint8_t filler) {
    const int stored = std::min<int>(static_cast<int>(line.size()), width);
    row[0] = static_cast<std::uint8_t>(stored);
    for (int c = 1; c <= width; ++c) {
        row[c] = c <= stored ? static_cast<std::uint8_t>(line[c - 1]) : filler;
    }
}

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
    std::size_t i = header + 1;
    while (i < lines.size()) {
        const std::string& line = lines[i++];
        if (StartsWith(line, '+')) {
            level.BoardClosed = true;
            break;
        }
        if (!line.empty()) {
            level.BoardLines.push_back(line);
        }
    }
    while (i < lines.size()) {
        const std::string& line = lines[i++];
        if (StartsWith(line, '*') || StartsWith(line, '#')) {
            break;
        }
        if (!line.empty()) {
            level.MoleculeLines.push_back(line);
        }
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

std::uint8_t CountLevels(const std::string& path) { return CountLevels(ReadTextLines(path)); }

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

void LoadLevel(GameState& state, const std::string& path) { LoadLevel(state, ReadTextLines(path)); }

}  // namespace velmor::game
