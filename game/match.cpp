// The test for a completed molecule: anchored on the molecule's first atom, compared at one shift.
#include "game/match.h"

#include "game/game_state.h"

namespace velmor::game {

MatchCounts MatchMolecule(GameState& state) {
    MatchCounts counts;
    int anchorRow = 0;
    int anchorCol = 0;
    std::uint8_t anchorCode = kFloor;
    for (int r = 1; r <= state.MoleculeRows; ++r) {
        for (int c = 1; c <= state.MoleculeWidth; ++c) {
            const std::uint8_t code = MoleculeCell(state, r, c);
            if (code == kFloor) {
                continue;
            }
            if (counts.Atoms == 0) {
                anchorRow = r;
                anchorCol = c;
                anchorCode = code;
            }
            ++counts.Atoms;
        }
    }
    if (counts.Atoms == 0) {
        return counts;
    }
    state.VictoryBanner = false;

    // The molecule is anchored on the first board cell in reading order that holds the anchor's
    // kind; without one the shift stays zero and the walk below stops at the anchor itself.
    int shiftRow = 0;
    int shiftCol = 0;
    bool anchored = false;
    for (int r = 1; r <= state.BoardRows && !anchored; ++r) {
        for (int c = 1; c <= state.BoardWidth; ++c) {
            if (BoardCell(state, r, c) == anchorCode) {
                shiftRow = r - anchorRow;
                shiftCol = c - anchorCol;
                anchored = true;
                break;
            }
        }
    }

    // Atoms count only inside the border, and the count stops at the first atom out of place.
    for (int r = 1; r <= state.MoleculeRows; ++r) {
        for (int c = 1; c <= state.MoleculeWidth; ++c) {
            const std::uint8_t code = MoleculeCell(state, r, c);
            if (code == kFloor) {
                continue;
            }
            const int boardRow = r + shiftRow;
            const int boardCol = c + shiftCol;
            if (boardRow < 2 || boardCol < 2 || boardRow >= state.BoardRows || boardCol >= state.BoardWidth ||
                BoardCell(state, boardRow, boardCol) != code) {
                return counts;
            }
            ++counts.Matched;
        }
    }
    return counts;
}

}  // namespace velmor::game
