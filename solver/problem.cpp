// The solver's fixed view of a level: walls, atoms by kind, placements of the molecule, distances.
#include "solver/problem.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <tuple>
#include <utility>

#include "game/match.h"
#include "solver/problem_setup.h"
#include "solver/solver.h"

namespace velmor::solver {

// Turns a level into the tables the search reads, and later positions of that level into the same
// terms. PrepareProblem drives it: board and molecule are read into lists by kind, the kinds are
// laid out as groups with consecutive atom slots and targets, and distances and stop sets are
// worked out from the walls. The placements come after these, since they depend on both slots and
// distances. SameWalls, CellsOfPosition and IsGoal then work on the finished problem without
// changing it.
AtomsByKind ReadBoard(const game::GameState& s, Problem& pb) {
    AtomsByKind atoms;
    pb.Wall.fill(1);
    for (int r = 1; r <= s.BoardRows && r <= kStride; ++r) {
        for (int c = 1; c <= s.BoardWidth && c <= kStride; ++c) {
            const std::uint8_t code = game::BoardCell(s, r, c);
            if (code == game::kWall) continue;
            pb.Wall[CellOf(r, c)] = 0;
            // Cells under atoms are freed as well, so this board holds the walls alone.
            pb.Walls.Free(CellOf(r, c));
            if (game::IsAtom(code)) atoms[code].push_back(static_cast<std::uint8_t>(CellOf(r, c)));
        }
    }
    return atoms;
}

MoleculeShape ReadMolecule(const game::GameState& s) {
    MoleculeShape molecule;
    for (int r = 1; r <= s.MoleculeRows; ++r) {
        for (int c = 1; c <= s.MoleculeWidth; ++c) {
            const std::uint8_t code = game::MoleculeCell(s, r, c);
            if (code == game::kFloor) continue;
            if (code == game::kWall) {
                molecule.WallsWanted.push_back({r, c});
            } else {
                molecule.TargetsByKind[code].push_back({r, c});
            }
            // Walls the molecule asks for widen the bounds too, so that FindPlacements keeps them
            // inside the board along with the atoms' targets.
            molecule.Top = std::min(molecule.Top, r);
            molecule.Left = std::min(molecule.Left, c);
            molecule.Bottom = std::max(molecule.Bottom, r);
            molecule.Right = std::max(molecule.Right, c);
        }
    }
    return molecule;
}

// Both passes are needed: the first finds a kind on the board that the molecule lacks or wants in
// another number, the second a kind the molecule wants that has no atom at all.
bool AtomsMatchMolecule(const AtomsByKind& atoms, const MoleculeShape& molecule) {
    for (const auto& [code, cells] : atoms) {
        const auto it = molecule.TargetsByKind.find(code);
        if (it == molecule.TargetsByKind.end() || it->second.size() != cells.size()) return false;
    }
    for (const auto& [code, cells] : molecule.TargetsByKind) {
        if (!atoms.count(code)) return false;
    }
    return true;
}

// Pairs greedily, smallest gap first, and enters each pair in both directions. With single kinds
// 1, 2 and 3 in one row at columns 1, 2 and 4, the gaps are 1 for (1, 2), 2 for (2, 3) and 3 for
// (1, 3): 1 and 2 become partners and 3 stays alone. Equal gaps go to the lower codes, which keeps
// the result repeatable.
std::map<std::uint8_t, std::uint8_t> PartnerSingleKinds(const MoleculeShape& molecule) {
    // Every two kinds of one atom, by the gap between their molecule cells.
    std::vector<std::tuple<int, std::uint8_t, std::uint8_t>> candidates;
    for (const auto& [a, ta] : molecule.TargetsByKind) {
        for (const auto& [b, tb] : molecule.TargetsByKind) {
            // Taking only a < b lists each two kinds once and never a kind with itself.
            if (a >= b || ta.size() != 1 || tb.size() != 1) continue;
            const int gap = std::abs(ta[0].Row - tb[0].Row) + std::abs(ta[0].Col - tb[0].Col);
            candidates.push_back({gap, a, b});
        }
    }
    std::sort(candidates.begin(), candidates.end());
    std::map<std::uint8_t, std::uint8_t> partner;
    for (const auto& [gap, a, b] : candidates) {
        if (partner.count(a) || partner.count(b)) continue;
        partner[a] = b;
        partner[b] = a;
    }
    return partner;
}

std::vector<std::vector<std::uint8_t>> GroupKinds(const AtomsByKind& atoms,
                                                  const std::map<std::uint8_t, std::uint8_t>& partner) {
    std::vector<std::vector<std::uint8_t>> groups;
    std::map<std::uint8_t, bool> placed;
    for (const auto& [code, cells] : atoms) {
        if (placed[code]) continue;
        placed[code] = true;
        groups.push_back({code});
        const auto it = partner.find(code);
        if (it != partner.end()) {
            groups.back().push_back(it->second);
            // Marking the partner keeps it from opening a second group when the loop comes to it.
            placed[it->second] = true;
        }
    }
    return groups;
}

namespace {

// The number of the molecule's cells of one kind.
int TargetsOfKind(const MoleculeShape& molecule, std::uint8_t code) {
    const auto it = molecule.TargetsByKind.find(code);
    return it == molecule.TargetsByKind.end() ? 0 : static_cast<int>(it->second.size());
}

// Gives one kind's atoms the next slots and its targets the next places of every placement.
void AddKind(Problem& pb, std::uint8_t code, const std::vector<std::uint8_t>& cells, int targets) {
    pb.KindCode.push_back(code);
    pb.KindFirst.push_back(pb.AtomCount);
    pb.KindSize.push_back(static_cast<int>(cells.size()));
    for (std::uint8_t cell : cells) {
        // The slot arrays hold kMaxAtoms entries. A kind cut off here keeps its full KindSize, so
        // its range of slots must not be walked once Feasible is false.
        if (pb.AtomCount >= kMaxAtoms) {
            pb.Feasible = false;
            break;
        }
        pb.AtomKind[pb.AtomCount] = static_cast<std::uint8_t>(pb.KindCount);
        // The group is appended only after its kinds are added, so the present size is the index
        // it will get. KindCount serves the same way above, and is raised last for that reason.
        pb.AtomGroupOf[pb.AtomCount] = static_cast<std::uint8_t>(pb.Groups.size());
        pb.StartCell[pb.AtomCount++] = cell;
    }
    pb.TargetFirst.push_back(pb.TargetsPerPlacement);
    pb.TargetCount.push_back(targets);
    pb.TargetsPerPlacement += targets;
    // Spare atoms are allowed, missing ones are not: three atoms for two targets only clear
    // ExactAtoms, while two atoms for three targets clear Feasible as well.
    if (targets > static_cast<int>(cells.size())) pb.Feasible = false;
    if (targets != static_cast<int>(cells.size())) pb.ExactAtoms = false;
    ++pb.KindCount;
}

}  // namespace

void LayOutGroups(Problem& pb, const std::vector<std::vector<std::uint8_t>>& groupKinds, const AtomsByKind& atoms,
                  const MoleculeShape& molecule, bool exact) {
    for (const auto& kinds : groupKinds) {
        AtomGroup group;
        group.FirstKind = pb.KindCount;
        group.KindCount = static_cast<int>(kinds.size());
        group.First = pb.AtomCount;
        group.TargetFirst = pb.TargetsPerPlacement;
        // A group's size and target count are the growth of the running totals across these calls,
        // so nothing else may add slots or targets in between. Partners exist only when atoms and
        // molecule match, so at() finds both kinds.
        for (std::uint8_t code : kinds) AddKind(pb, code, atoms.at(code), TargetsOfKind(molecule, code));
        group.Size = pb.AtomCount - group.First;
        group.TargetCount = pb.TargetsPerPlacement - group.TargetFirst;
        // Two atoms of one kind and two partnered single kinds both pass this test; a single kind
        // left without a partner has size 1 and does not.
        group.Pair = exact && group.Size == 2 && group.TargetCount == 2;
        pb.Groups.push_back(group);
    }
    // Groups are built from the atoms on the board, so a kind with targets but no atom never
    // reaches AddKind and has to be caught here.
    for (const auto& [code, cells] : molecule.TargetsByKind) {
        if (!atoms.count(code)) pb.Feasible = false;
    }
}

// The runs are the same both ways, so the distances are symmetric.
void ComputeDistances(Problem& pb) {
    // One breadth-first search from each floor cell t fills row t. A move may end on any cell of a
    // run and other atoms are ignored, so from a corner of an open 3 x 3 floor the four cells in
    // its row and column get 1 and the other four get 2. Walls and cells out of reach keep
    // kUnreachableByte.
    pb.Dist.assign(kCells * kCells, kUnreachableByte);
    std::vector<int> queue;
    queue.reserve(kCells);
    for (int t = 0; t < kCells; ++t) {
        if (pb.Wall[t]) continue;
        std::uint8_t* d = &pb.Dist[t * kCells];
        queue.clear();
        queue.push_back(t);
        d[t] = 0;
        for (std::size_t qi = 0; qi < queue.size(); ++qi) {
            const int c = queue[qi];
            for (int delta : kDelta) {
                // The range check ends runs only at the top and bottom of the square. Along a row
                // a wall must end them: a step left from cell 32 gives 31, the last cell of the
                // row above.
                for (int n = c + delta; n >= 0 && n < kCells && !pb.Wall[n]; n += delta) {
                    if (d[n] == kUnreachableByte) {
                        d[n] = static_cast<std::uint8_t>(d[c] + 1);
                        queue.push_back(n);
                    }
                }
            }
        }
    }
}

void NumberFloorCells(Problem& pb) {
    // 255 marks a cell without an index. A 16 x 16 board with walls all round its border has at
    // most 14 * 14 = 196 floor cells, so no index comes near it.
    pb.FloorIndex.fill(255);
    for (int cell = 0; cell < kCells; ++cell) {
        if (pb.Wall[cell]) continue;
        pb.FloorIndex[cell] = static_cast<std::uint8_t>(pb.FloorCount++);
        pb.FloorCell.push_back(static_cast<std::uint8_t>(cell));
    }
}

// For target t and an atom on a, marks the cells ahead that are nearer to t, and those that are no
// farther. The marks say where a stop would be welcome, not where a slide really ends, which
// depends on the other atoms.
void ComputeStopSets(Problem& pb) {
    pb.NearerStops.assign(kCells * kCells, 0);
    pb.KeptStops.assign(kCells * kCells, 0);
    for (int t = 0; t < kCells; ++t) {
        if (pb.Wall[t]) continue;
        for (int a = 0; a < kCells; ++a) {
            if (pb.Wall[a]) continue;
            const int here = pb.Distance(t, a);
            RaySet nearer = 0, kept = 0;
            for (int dir = 0; dir < 4; ++dir) {
                // Starting one step away leaves out a itself, as DirsStoppingIn demands of its
                // set.
                for (int n = a + kDelta[dir]; n >= 0 && n < kCells && !pb.Wall[n]; n += kDelta[dir]) {
                    // For the cell in row 3 counted from 0, a slide down sets bit 16 + 3 = 19, and
                    // a slide up sets bit 15 - 3 = 12.
                    const RaySet bit = RaySet{1} << (16 * dir + RayBit(dir, n));
                    if (pb.Distance(t, n) < here) nearer |= bit;
                    if (pb.Distance(t, n) <= here) kept |= bit;
                }
            }
            pb.NearerStops[t * kCells + a] = nearer;
            pb.KeptStops[t * kCells + a] = kept;
        }
    }
}

namespace {

// Whether some atom of kind k, where it starts, can reach `cell` at all.
bool KindReaches(const Problem& pb, int k, int cell) {
    if (pb.Wall[cell]) return false;
    for (int i = 0; i < pb.KindSize[k]; ++i) {
        // Read from the cell to the atom, which gives the same distance as the other way round.
        if (pb.Distance(cell, pb.StartCell[pb.KindFirst[k] + i]) < kUnreachable) return true;
    }
    return false;
}

// The targets of the molecule shifted by (dr, dc), kind by kind in slot order, or nothing when
// the shift does not make a placement.
bool PlacementCells(const Problem& pb, const game::GameState& s, const MoleculeShape& molecule, int dr, int dc,
                    std::vector<std::uint8_t>& cells) {
    for (const auto& [r, c] : molecule.WallsWanted) {
        if (game::BoardCell(s, r + dr, c + dc) != game::kWall) return false;
    }
    for (int k = 0; k < pb.KindCount; ++k) {
        // A kind the molecule does not ask for has no targets and adds nothing to the placement.
        const auto it = molecule.TargetsByKind.find(pb.KindCode[k]);
        if (it == molecule.TargetsByKind.end()) continue;
        for (const auto& [r, c] : it->second) {
            const int cell = CellOf(r + dr, c + dc);
            // One reachable atom per target is enough here; whether different atoms can serve all
            // targets is not tested.
            if (!KindReaches(pb, k, cell)) return false;
            // The order must follow KindCode, because AddKind numbered TargetFirst by it.
            cells.push_back(static_cast<std::uint8_t>(cell));
        }
    }
    return true;
}

}  // namespace

void FindPlacements(Problem& pb, const game::GameState& s, const MoleculeShape& molecule) {
    // Bottom is negative only when the molecule has no cell. Leaving on an infeasible problem also
    // keeps KindReaches from walking the slots of a kind that was cut off at kMaxAtoms.
    if (!pb.Feasible || molecule.Bottom < 0) return;
    // The shifts keep the molecule off the board's outer ring. With Top 1, Bottom 2 and six rows,
    // dr runs from 1 to 3, putting the molecule on rows 2 to 3 up to rows 4 to 5.
    for (int dr = 2 - molecule.Top; molecule.Bottom + dr <= s.BoardRows - 1; ++dr) {
        for (int dc = 2 - molecule.Left; molecule.Right + dc <= s.BoardWidth - 1; ++dc) {
            std::vector<std::uint8_t> cells;
            if (!PlacementCells(pb, s, molecule, dr, dc, cells)) continue;
            // Placements lie end to end, so the targets of placement p begin at p *
            // TargetsPerPlacement.
            pb.Targets.insert(pb.Targets.end(), cells.begin(), cells.end());
            ++pb.PlacementCount;
        }
    }
}

void FillZobrist(Problem& pb) {
    // The fixed seed gives the same numbers on every run, so searches can be repeated exactly.
    std::mt19937_64 rng(0x5eed1e55u);
    for (auto& row : pb.Zobrist) {
        for (auto& v : row) v = rng();
    }
}

Problem PrepareProblem(const game::LevelLayout& level) {
    Problem pb;
    pb.Start = StateOfLevel(level);
    const AtomsByKind atoms = ReadBoard(pb.Start, pb);
    const MoleculeShape molecule = ReadMolecule(pb.Start);
    // Pairs are only formed when every kind has exactly its molecule's atoms: a kind of two atoms
    // pairs with itself, and a kind of one atom with a partner. Kinds on the board that the
    // molecule does not ask for still move and block; they get no targets.
    const bool exact = AtomsMatchMolecule(atoms, molecule);
    const auto partner = exact ? PartnerSingleKinds(molecule) : std::map<std::uint8_t, std::uint8_t>{};
    LayOutGroups(pb, GroupKinds(atoms, partner), atoms, molecule, exact);
    // Needs the walls alone, but must precede ComputeStopSets and FindPlacements, which both read
    // the distances.
    ComputeDistances(pb);
    NumberFloorCells(pb);
    ComputeStopSets(pb);
    FindPlacements(pb, pb.Start, molecule);
    FillZobrist(pb);
    return pb;
}

bool SameWalls(const Problem& pb, const game::GameState& position) {
    for (int r = 1; r <= kStride; ++r) {
        for (int c = 1; c <= kStride; ++c) {
            // Cells beyond the position's edge count as walls, just as ReadBoard leaves them, so
            // both sides are compared over the whole square.
            const bool inside = r <= position.BoardRows && c <= position.BoardWidth;
            const bool wall = !inside || game::BoardCell(position, r, c) == game::kWall;
            if (wall != (pb.Wall[CellOf(r, c)] != 0)) return false;
        }
    }
    return true;
}

// Fills each kind's slots row by row, the order ReadBoard uses, so the start position gives back
// StartCell. A false result may leave cells partly written.
bool CellsOfPosition(const Problem& pb, const game::GameState& position, std::array<std::uint8_t, kMaxAtoms>& cells) {
    std::vector<int> filled(pb.KindCount, 0);
    for (int r = 1; r <= position.BoardRows && r <= kStride; ++r) {
        for (int c = 1; c <= position.BoardWidth && c <= kStride; ++c) {
            const std::uint8_t code = game::BoardCell(position, r, c);
            if (!game::IsAtom(code)) continue;
            const auto k = std::find(pb.KindCode.begin(), pb.KindCode.end(), code) - pb.KindCode.begin();
            if (k == static_cast<std::ptrdiff_t>(pb.KindCode.size())) return false;
            int& n = filled[k];
            // Refusing one atom too many before the write keeps it from landing in the next kind's
            // slots.
            if (n == pb.KindSize[k]) return false;
            cells[pb.KindFirst[k] + n++] = static_cast<std::uint8_t>(CellOf(r, c));
        }
    }
    for (int k = 0; k < pb.KindCount; ++k) {
        if (filled[k] != pb.KindSize[k]) return false;
    }
    return true;
}

// The goal test is the game's own: the atoms are written into a copy of the start state and the
// game's molecule match decides.
bool IsGoal(const Problem& pb, const std::uint8_t* cells) {
    game::GameState s = pb.Start;
    // Every start cell is cleared before any atom is written. In a single loop, an atom already
    // written onto a later atom's start cell would be wiped out again.
    for (int i = 0; i < pb.AtomCount; ++i) {
        const int cell = pb.StartCell[i];
        s.Board[RowOf(cell)][ColOf(cell)] = game::kFloor;
    }
    for (int i = 0; i < pb.AtomCount; ++i) {
        const int cell = cells[i];
        s.Board[RowOf(cell)][ColOf(cell)] = pb.KindCode[pb.AtomKind[i]];
    }
    return game::MatchMolecule(s).Complete();
}

}  // namespace velmor::solver
