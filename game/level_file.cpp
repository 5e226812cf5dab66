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

}  // namespace

std::vector<LevelLayout> ParseLevelLines(const std::vector<std::string>& lines) {
    std::vector<LevelLayout> levels;
    enum class Section { Preamble, Board, Molecule, Comment } section = Section::Preamble;
    for (const std::string& line : lines) {
        if (section != Section::Board && StartsWith(line, '*')) {
            levels.emplace_back();
            section = Section::Board;
            continue;
        }
        switch (section) {
            case Section::Preamble:
            case Section::Comment:
                break;
            case Section::Board:
                if (StartsWith(line, '+')) {
                    levels.back().BoardClosed = true;
                    section = Section::Molecule;
                } else if (!line.empty()) {
                    levels.back().BoardLines.push_back(line);
                }
                break;
            case Section::Molecule:
                if (StartsWith(line, '#')) {
                    section = Section::Comment;
                } else if (!line.empty()) {
                    levels.back().MoleculeLines.push_back(line);
                }
                break;
        }
    }
    return levels;
}

std::uint8_t CountLevels(const std::vector<std::string>& lines) {
    const auto headers = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return StartsWith(l, '*'); });
    return static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(headers, kLevelCountMax));
}

std::uint8_t CountLevels(const std::string& path) { return CountLevels(ReadTextLines(path)); }

void LoadLevel(GameState& state, const std::vector<std::string>& lines) {
    if (!lines.empty()) {
        state.VictoryBanner = false;
    }
    // The header search counts every line that begins with "*", as the level count does, so
    // level n is always the n-th header of the file.
    std::size_t i = 0;
    int headers = 0;
    bool found = false;
    while (i < lines.size() && state.Level != 0) {
        const std::string& line = lines[i++];
        if (StartsWith(line, '*') && ++headers == state.Level) {
            found = true;
            break;
        }
    }
    if (!found) {
        i = lines.size();
    }

    state.BoardRows = 0;
    while (i < lines.size()) {
        const std::string& line = lines[i++];
        if (StartsWith(line, '+')) {
            break;
        }
        if (line.empty() || state.BoardRows >= kBoardRowsMax) {
            continue;
        }
        ++state.BoardRows;
        if (state.BoardRows == 1) {
            state.BoardWidth = static_cast<std::uint8_t>(std::min<std::size_t>(line.size(), kBoardColsMax));
        }
        StoreRow(state.Board[state.BoardRows], line, state.BoardWidth, kWall);
    }

    state.MoleculeRows = 0;
    while (i < lines.size()) {
        const std::string& line = lines[i++];
        if (StartsWith(line, '*') || StartsWith(line, '#')) {
            break;
        }
        if (line.empty() || state.MoleculeRows >= kMoleculeRowsMax) {
            continue;
        }
        ++state.MoleculeRows;
        if (state.MoleculeRows == 1) {
            state.MoleculeWidth =
                static_cast<std::uint8_t>(std::min<std::size_t>(line.size(), kMoleculeColsMax));
        }
        StoreRow(state.Molecule[state.MoleculeRows], line, state.MoleculeWidth, kFloor);
    }
}

void LoadLevel(GameState& state, const std::string& path) { LoadLevel(state, ReadTextLines(path)); }

}  // namespace velmor::game
