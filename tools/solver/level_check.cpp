// The level checker: board and molecule limits, the sealed border and the atoms' match.
#include "tools/solver/level_check.h"

#include <filesystem>
#include <map>
#include <vector>

#include "game/atom_kinds.h"
#include "game/cell_sprites.h"
#include "game/layout.h"
#include "game/level_table.h"
#include "game/match.h"
#include "game/text_lines.h"
#include "tools/solver/solver.h"

namespace velmor::tools {

const std::vector<SharedPicture>& SharedPictures() {
    static const std::vector<SharedPicture> pairs = [] {
        std::vector<SharedPicture> found;
        std::map<int, int> firstLevel;  // picture to the first level that shows it
        for (const game::LevelEntry& entry : game::LevelEntries()) {
            const auto [first, isNew] = firstLevel.emplace(entry.Picture, entry.Level);
            if (!isNew) found.push_back({first->second, entry.Level});
        }
        return found;
    }();
    return pairs;
}

LevelFileContents ReadLevelFile(const std::string& path) {
    LevelFileContents file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        file.Error = path + ": no such level file";
        return file;
    }
    file.Lines = game::ReadTextLines(path);
    file.Levels = game::ParseLevelLines(file.Lines);
    if (file.Levels.empty()) {
        file.Error = path + ": holds no level (no line begins with \"*\")";
    }
    return file;
}

namespace {

std::string CodeText(char code) { return std::string("'") + code + "'"; }

// Whether some atom stands on the border or could get there over cells that are not walls; the
// first such border cell is given from 1. The rows must be of equal length.
bool ReachesBorder(const std::vector<std::string>& board, int& borderRow, int& borderCol) {
    const int rows = static_cast<int>(board.size());
    const int cols = rows == 0 ? 0 : static_cast<int>(board[0].size());
    std::vector<char> seen(static_cast<std::size_t>(rows * cols), 0);
    std::vector<std::pair<int, int>> stack;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (game::IsAtom(
                    static_cast<std::uint8_t>(board[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]))) {
                stack.push_back({r, c});
                seen[static_cast<std::size_t>(r * cols + c)] = 1;
            }
        }
    }
    while (!stack.empty()) {
        const auto [r, c] = stack.back();
        stack.pop_back();
        if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1) {
            borderRow = r + 1;
            borderCol = c + 1;
            return true;
        }
        constexpr int dr[] = {-1, 1, 0, 0};
        constexpr int dc[] = {0, 0, -1, 1};
        for (int d = 0; d < 4; ++d) {
            const int nr = r + dr[d];
            const int nc = c + dc[d];
            if (board[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)] == '1' ||
                seen[static_cast<std::size_t>(nr * cols + nc)])
                continue;
            seen[static_cast<std::size_t>(nr * cols + nc)] = 1;
            stack.push_back({nr, nc});
        }
    }
    return false;
}

// Checks a block of lines for equal lengths within limits; adds problems with the section's name.
void CheckRows(const std::vector<std::string>& rows, const char* what, std::size_t rowsMax, std::size_t colsMax,
               std::vector<std::string>& problems) {
    if (rows.empty()) {
        problems.push_back(std::string("the ") + what + " has no lines");
        return;
    }
    if (rows.size() > rowsMax) {
        problems.push_back(std::string("the ") + what + " has " + std::to_string(rows.size()) + " rows, more than " +
                           std::to_string(rowsMax));
    }
    if (rows[0].size() > colsMax) {
        problems.push_back(std::string("the ") + what + " is " + std::to_string(rows[0].size()) +
                           " columns wide, more than " + std::to_string(colsMax));
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].size() != rows[0].size()) {
            problems.push_back(std::string("the ") + what + "'s row " + std::to_string(r + 1) + " is " +
                               std::to_string(rows[r].size()) + " long, but the first row is " +
                               std::to_string(rows[0].size()));
        }
    }
}

}  // namespace

std::vector<std::string> CheckLevel(const game::LevelLayout& level) {
    std::vector<std::string> problems;
    const auto& board = level.BoardLines;
    const auto& molecule = level.MoleculeLines;
    for (std::size_t r = 0; r < board.size(); ++r) {
        if (!board[r].empty() && board[r][0] == '*') {
            problems.push_back("the board has no \"+\" line before the next header (board row " +
                               std::to_string(r + 1) + ")");
            return problems;
        }
    }
    if (!level.BoardClosed) {
        problems.push_back("the board has no \"+\" line");
        return problems;
    }
    CheckRows(board, "board", game::kVisibleRows, game::kVisibleCols, problems);
    CheckRows(molecule, "molecule", game::kMoleculeRowsMax, game::kMoleculeColsMax, problems);
    if (!problems.empty()) return problems;

    std::map<char, int> boardAtoms, moleculeAtoms;
    for (std::size_t r = 0; r < board.size(); ++r) {
        for (std::size_t c = 0; c < board[r].size(); ++c) {
            const char code = board[r][c];
            if (game::SpriteNumberOf(static_cast<std::uint8_t>(code)) < 0) {
                problems.push_back("board row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) +
                                   " holds " + CodeText(code) + ", which is no cell code");
            } else if (game::IsAtom(static_cast<std::uint8_t>(code))) {
                ++boardAtoms[code];
            }
        }
    }
    for (const std::string& row : molecule) {
        for (char code : row) {
            if (code != '0') ++moleculeAtoms[code];
        }
    }
    if (moleculeAtoms.empty()) problems.push_back("the molecule has no atom");
    if (boardAtoms != moleculeAtoms) {
        std::string diff;
        for (const auto& [code, n] : moleculeAtoms) {
            const int have = boardAtoms.count(code) ? boardAtoms[code] : 0;
            if (have != n)
                diff +=
                    " " + CodeText(code) + " board " + std::to_string(have) + " molecule " + std::to_string(n) + ";";
        }
        for (const auto& [code, n] : boardAtoms) {
            if (!moleculeAtoms.count(code))
                diff += " " + CodeText(code) + " board " + std::to_string(n) + " molecule 0;";
        }
        problems.push_back("the board's atoms are not exactly the molecule's:" + diff);
    }
    const std::string bonds = game::CheckMoleculeBonds(molecule);
    if (!bonds.empty()) problems.push_back("the molecule's bonds do not meet: " + bonds);

    // Walls must seal every atom in: no cell an atom could ever pass through, moving over
    // anything that is not a wall, may lie on the border.
    int borderRow = 0;
    int borderCol = 0;
    if (ReachesBorder(board, borderRow, borderCol)) {
        problems.push_back("an atom stands on or can reach the border (row " + std::to_string(borderRow) + " column " +
                           std::to_string(borderCol) + ")");
    }
    // The game's cursor starts on row 2, column 2, so that cell must not be a wall.
    if (board.size() < 2 || board[1].size() < 2 || board[1][1] == '1') {
        problems.push_back("row 2, column 2, where the cursor starts, is not floor or an atom");
    }
    if (problems.empty()) {
        game::GameState state = StateOfLevel(level);
        if (game::MatchMolecule(state).Complete()) problems.push_back("the molecule is already complete at the start");
    }
    return problems;
}

static int AtomsLeftInPlace(const game::LevelLayout& level, const std::vector<game::Move>& moves) {
    const game::GameState start = StateOfLevel(level);
    game::GameState end = start;
    for (const game::Move& move : moves) game::PlayMove(end, move);
    int inPlace = 0;
    for (int r = 1; r <= start.BoardRows; ++r) {
        for (int c = 1; c <= start.BoardWidth; ++c) {
            const std::uint8_t code = game::BoardCell(start, r, c);
            if (game::IsAtom(code) && game::BoardCell(end, r, c) == code) ++inPlace;
        }
    }
    return inPlace;
}

std::string QuarterRuleProblem(const game::LevelLayout& level, const std::vector<game::Move>& moves) {
    const game::GameState start = StateOfLevel(level);
    int atoms = 0;
    for (int r = 1; r <= start.BoardRows; ++r) {
        for (int c = 1; c <= start.BoardWidth; ++c) atoms += game::IsAtom(game::BoardCell(start, r, c)) ? 1 : 0;
    }
    const int inPlace = AtomsLeftInPlace(level, moves);
    if (4 * inPlace <= atoms) return "";
    return std::to_string(inPlace) + " of its " + std::to_string(atoms) +
           " atoms start where the solution leaves them, more than a quarter";
}

std::string ReplayProblem(const game::LevelLayout& level, const std::vector<game::Move>& moves) {
    game::GameState state = StateOfLevel(level);
    for (std::size_t m = 0; m < moves.size(); ++m) {
        if (game::MatchMolecule(state).Complete()) return "won after " + std::to_string(m) + " of its moves";
        if (!game::PlayMove(state, moves[m])) {
            return "move " + std::to_string(m + 1) + " (" + game::FormatMove(moves[m]) + ") shifts no atom";
        }
    }
    return game::MatchMolecule(state).Complete() ? "" : "not won by its " + std::to_string(moves.size()) + " moves";
}

std::vector<std::string> RatingProblems(const game::LevelLayout& level, const SolveResult& result,
                                        const StoredRating& stored) {
    std::vector<std::string> problems;
    if (stored.Moves == nullptr) {
        problems.push_back("no solution stored");
        return problems;
    }
    const std::vector<game::Move>& moves = *stored.Moves;
    // Where the moves are no solution, which atoms they leave in place says nothing.
    std::string replay = ReplayProblem(level, moves);
    if (replay.empty()) replay = QuarterRuleProblem(level, moves);
    if (!replay.empty()) problems.push_back(replay);
    const std::string length = std::to_string(moves.size());
    if (result.Status == SolveStatus::Solved) {
        const std::string optimum = std::to_string(result.Moves.size());
        if (moves.size() != result.Moves.size()) {
            problems.push_back("the stored solution takes " + length + " moves, the optimum is " + optimum);
        }
        if (stored.Bound)
            problems.push_back("is proven optimal at " + optimum + " moves, yet stored with a lower bound");
    } else if (!stored.Bound) {
        problems.push_back("not solved within the limits, and no lower bound is stored for it");
    } else if (result.Status == SolveStatus::Unsolvable) {
        problems.push_back("the search finds no solution, yet one is stored");
    } else if (result.LowerBound < *stored.Bound) {
        problems.push_back("the stored lower bound " + std::to_string(*stored.Bound) +
                           " is more than the search proves (" + std::to_string(result.LowerBound) + ")");
    } else if (static_cast<int>(moves.size()) < *stored.Bound) {
        problems.push_back("the stored solution of " + length + " moves is shorter than the stored lower bound " +
                           std::to_string(*stored.Bound));
    }
    return problems;
}

bool CanSearch(const game::LevelLayout& level) {
    const auto& board = level.BoardLines;
    if (!level.BoardClosed || board.empty() || board.size() > game::kBoardRowsMax ||
        board[0].size() > game::kBoardColsMax) {
        return false;
    }
    for (const std::string& row : board) {
        if (row.size() != board[0].size() || row[0] == '*') return false;
    }
    int r = 0, c = 0;
    return !ReachesBorder(board, r, c);
}

std::vector<std::string> CheckLevelFile(const LevelFileContents& file) {
    std::vector<std::string> problems;
    const int headers = game::CountLevels(file.Lines);
    if (headers != game::kNamedLevelCount) {
        problems.push_back("the file holds " + std::to_string(headers) + " levels; the game names " +
                           std::to_string(game::kNamedLevelCount));
    }
    for (const SharedPicture& pair : SharedPictures()) {
        if (pair.Second > static_cast<int>(file.Levels.size())) continue;
        if (file.Levels[static_cast<std::size_t>(pair.First - 1)].MoleculeLines !=
            file.Levels[static_cast<std::size_t>(pair.Second - 1)].MoleculeLines) {
            problems.push_back("levels " + std::to_string(pair.First) + " and " + std::to_string(pair.Second) +
                               " show the same picture but have different molecules");
        }
    }
    return problems;
}

}  // namespace velmor::tools
