// The test for a completed molecule: anchored on the first molecule atom, compared at one shift.
#pragma once

namespace velmor::game {

struct GameState;  // game/game_state.h

struct MatchCounts {
    int Matched = 0;  // molecule atoms in place, counted in reading order up to the first that is not
    int Atoms = 0;    // molecule cells that are not "0"
    bool Complete() const { return Matched == Atoms; }
};

// Counts the molecule's atoms and how many stand in place on the board. Clears the victory banner
// whenever the molecule has at least one atom. Changes neither grid.
MatchCounts MatchMolecule(GameState& state);

}  // namespace velmor::game
