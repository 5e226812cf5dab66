// The steps that set up a Problem from a level, one function each, in the order PrepareProblem
// runs them; each step that decides something about the level is a rule of its own to test.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/game_state.h"
#include "solver/problem.h"

namespace velmor::solver {

// A cell of the molecule, row and column from 1.
struct MoleculeCell {
    int Row = 0;
    int Col = 0;
};

// The board's atoms by code, each kind's cells in reading order.
using AtomsByKind = std::map<std::uint8_t, std::vector<std::uint8_t>>;

// The molecule as the search needs it: its atoms' cells by code, the cells where it asks for a
// wall, and the rows and columns it spans (Bottom < 0 when it has no cell at all).
struct MoleculeShape {
    std::map<std::uint8_t, std::vector<MoleculeCell>> TargetsByKind;
    std::vector<MoleculeCell> WallsWanted;
    int Top = 100;
    int Left = 100;
    int Bottom = -1;
    int Right = -1;
};

// Marks the board's walls (everything outside the board counts as wall) and returns its atoms.
AtomsByKind ReadBoard(const game::GameState& s, Problem& pb);

// The molecule's cells. A wall code in the molecule asks for a wall on the board there: it
// limits the placements but is no atom to move.
MoleculeShape ReadMolecule(const game::GameState& s);

// Whether every kind on the board has exactly as many atoms as the molecule asks for, and the
// molecule asks for no kind the board lacks.
bool AtomsMatchMolecule(const AtomsByKind& atoms, const MoleculeShape& molecule);

// The partner of each kind of one atom: kinds of one atom pair up with the kind whose molecule
// cell lies nearest to their own (counted in rows plus columns), the nearest pairs first and
// each kind in one pair at most; ties go to the lower codes. Only asked for when the atoms match
// the molecule exactly.
std::map<std::uint8_t, std::uint8_t> PartnerSingleKinds(const MoleculeShape& molecule);

// The kinds of each group, in the order of their slots: every kind of the board in code order,
// with its partner (if any) right after it in the same group.
std::vector<std::vector<std::uint8_t>> GroupKinds(const AtomsByKind& atoms,
                                                  const std::map<std::uint8_t, std::uint8_t>& partner);

// Gives the atoms their slots and the kinds their targets, group by group, and tells which groups
// count as pairs (two atoms on two targets, when the atoms match the molecule exactly). A board
// with more atoms than a position holds, or a kind with fewer atoms than targets, is infeasible.
void LayOutGroups(Problem& pb, const std::vector<std::vector<std::uint8_t>>& groupKinds, const AtomsByKind& atoms,
                  const MoleculeShape& molecule, bool exact);

// For every cell t, the least number of moves from every cell to t when an atom may stop
// anywhere: a breadth-first search over straight runs of cells that are not walls.
void ComputeDistances(Problem& pb);

// Numbers the cells that are not walls densely, for the tables over pairs of cells.
void NumberFloorCells(Problem& pb);

// For every target and cell, the stops of a slide from the cell that come nearer to the target,
// and those that come no farther.
void ComputeStopSets(Problem& pb);

// The placements: every shift that puts the molecule's atoms inside the border on cells that
// some atom of the right kind can reach at all, and its wall cells on walls.
void FindPlacements(Problem& pb, const game::GameState& s, const MoleculeShape& molecule);

// One random number for every kind and cell, always the same ones, for the positions' hashes.
void FillZobrist(Problem& pb);

}  // namespace velmor::solver
