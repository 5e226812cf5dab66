// Boards and molecules as rows of text, for building small test levels and comparing them.
#pragma once

#include <string>
#include <vector>

#include "game/game_state.h"

namespace velmor::game::testing {

// Writes rows of text into a grid, 1-based as the game addresses it, each row's length in its
// index 0; the grid's row count and width follow the rows, the width from the first one.
template <typename Grid>
void FillGrid(Grid& grid, std::uint8_t& rowCount, std::uint8_t& width, const std::vector<std::string>& rows) {
    rowCount = static_cast<std::uint8_t>(rows.size());
    width = rows.empty() ? 0 : static_cast<std::uint8_t>(rows[0].size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        grid[r + 1][0] = static_cast<std::uint8_t>(rows[r].size());
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            grid[r + 1][c + 1] = static_cast<std::uint8_t>(rows[r][c]);
        }
    }
}

// A state holding the given board rows.
inline GameState BoardOf(const std::vector<std::string>& rows) {
    GameState s;
    FillGrid(s.Board, s.BoardRows, s.BoardWidth, rows);
    return s;
}

// A state holding the given board rows and molecule rows.
inline GameState LevelOf(const std::vector<std::string>& board, const std::vector<std::string>& molecule) {
    GameState s = BoardOf(board);
    FillGrid(s.Molecule, s.MoleculeRows, s.MoleculeWidth, molecule);
    return s;
}

// The level's board cells row by row; nothing beyond the level's rectangle.
inline std::vector<std::string> BoardRowsOf(const GameState& s) {
    std::vector<std::string> rows;
    for (int r = 1; r <= s.BoardRows; ++r) {
        std::string row;
        for (int c = 1; c <= s.BoardWidth; ++c) row.push_back(static_cast<char>(BoardCell(s, r, c)));
        rows.push_back(row);
    }
    return rows;
}

// The molecule's cells row by row.
inline std::vector<std::string> MoleculeRowsOf(const GameState& s) {
    std::vector<std::string> rows;
    for (int r = 1; r <= s.MoleculeRows; ++r) {
        std::string row;
        for (int c = 1; c <= s.MoleculeWidth; ++c) row.push_back(static_cast<char>(MoleculeCell(s, r, c)));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace velmor::game::testing
