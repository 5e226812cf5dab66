// Cell access, the chooser step and the initial values of the game state.
#include "game/game_state.h"

namespace velmor::game {

std::uint8_t BoardCell(const GameState& state, int row, int col) {
    // Index 0 of a row is its length byte, so column 0 is refused too. The capacity tests matter
    // because BoardRows and BoardWidth are bytes that can exceed the grid's 16 rows and 15
    // columns.
    if (row < 1 || col < 1 || row > state.BoardRows || col > state.BoardWidth || row > kBoardRowsMax ||
        col > kBoardColsMax) {
        return kWall;
    }
    return state.Board[row][col];
}

std::uint8_t MoleculeCell(const GameState& state, int row, int col) {
    if (row < 1 || col < 1 || row > state.MoleculeRows || col > state.MoleculeWidth || row > kMoleculeRowsMax ||
        col > kMoleculeColsMax) {
        return kFloor;
    }
    return state.Molecule[row][col];
}

std::uint8_t ChooserStepUp(std::uint8_t chosen, std::uint8_t levelCount) {
    // With 5 levels, 4 gives 5 and 5 gives 1; the sum cannot overflow, as chosen is below another
    // byte.
    return chosen < levelCount ? static_cast<std::uint8_t>(chosen + 1) : std::uint8_t{1};
}

std::uint8_t ChooserStepDown(std::uint8_t chosen, std::uint8_t levelCount) {
    // Both 0 and 1 wrap to levelCount, so a count of 0 gives 0.
    return chosen > 1 ? static_cast<std::uint8_t>(chosen - 1) : levelCount;
}

// Level, LevelCount, the grids and the score lists keep their values.
void SetInitialValues(GameState& state) {
    state.CursorRow = kStartCursorRow;
    state.CursorCol = kStartCursorCol;
    state.Selected = 0;
    state.ChosenLevel = 1;
    state.Solved = 0;
    state.Steps = 0;
    state.ScorePanelShown = 0;
    state.TimerTicks = 0;
    state.VictoryShown = 0;
    state.CtrlHeld = 0;
    state.NameCommitted = 0;
}

}  // namespace velmor::game
