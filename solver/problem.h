// What the solver knows about a level that never changes during a search: walls, atoms by kind,
// the places the molecule can be built in, and each cell's distance to each other cell.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/game_state.h"
#include "game/level_file.h"
#include "solver/packed_board.h"

namespace velmor::solver {

inline constexpr int kMaxAtoms = 40;
static_assert(game::kBoardRowsMax <= kStride && game::kBoardColsMax <= kStride,
              "every board the game can load fits the packed board's square");

// A number of moves that stands for "cannot be done at all": more than any search goes to, yet
// small enough that one for each atom still adds up in 16 bits. Tables of bytes keep it as
// kUnreachableByte, the most a byte holds, which MovesOfByte turns back.
inline constexpr int kUnreachable = 256;
inline constexpr std::uint8_t kUnreachableByte = 255;
static_assert(kUnreachable * kMaxAtoms < 32767, "a total of unreachable atoms fits a 16-bit lane");
constexpr int MovesOfByte(std::uint8_t moves) { return moves == kUnreachableByte ? kUnreachable : moves; }

// The atoms whose costs the lower bound adds up separately. Most groups are one kind, whose
// atoms are given to the kind's targets at the least total distance. A pair group is two atoms
// (the two of one kind, or the only atoms of two kinds) whose joint cost can be read from a table
// in which each atom blocks the other's way.
struct AtomGroup {
    int FirstKind = 0;
    int KindCount = 1;  // 2 only for a pair of two kinds
    int First = 0;      // the group's atoms occupy slots First .. First + Size - 1
    int Size = 0;
    int TargetFirst = 0;  // and its targets, in every placement, TargetFirst .. + TargetCount - 1
    int TargetCount = 0;
    bool Pair = false;
};

struct Problem {
    game::GameState Start;
    PackedBoard Walls;                        // walls and everything outside the board
    std::array<std::uint8_t, kCells> Wall{};  // the same, one byte per cell
    int AtomCount = 0;
    int KindCount = 0;
    std::vector<std::uint8_t> KindCode;
    // Atoms of kind k occupy the slots KindFirst[k] .. KindFirst[k] + KindSize[k] - 1. Atoms of
    // one kind are interchangeable, so a slot says nothing about which atom it once was.
    std::vector<int> KindFirst;
    std::vector<int> KindSize;
    std::array<std::uint8_t, kMaxAtoms> StartCell{};
    std::array<std::uint8_t, kMaxAtoms> AtomKind{};
    std::array<std::uint8_t, kMaxAtoms> AtomGroupOf{};
    std::vector<AtomGroup> Groups;
    // The molecule's target cells for each placement (a shift that puts the molecule inside the
    // border on cells that are not walls): placement p's targets for kind k are the TargetCount[k]
    // cells from Targets[p * TargetsPerPlacement + TargetFirst[k]].
    int PlacementCount = 0;
    int TargetsPerPlacement = 0;
    std::vector<int> TargetFirst;
    std::vector<int> TargetCount;
    std::vector<std::uint8_t> Targets;
    // Dist[t * 256 + a]: the least number of moves from cell a to cell t for an atom that could
    // stop on any cell, with walls as the only obstacles (kUnreachableByte when it cannot get
    // there at all); Distance reads it.
    // Never more than the true number; one slide changes it by at most one, since the cells it
    // joins are one such move apart either way.
    std::vector<std::uint8_t> Dist;
    // The cells on which a slide from a may stop and stay within an allowance towards target t:
    // NearerStops[t * 256 + a] for a stop nearer to t than a is, KeptStops for one no farther
    // (a itself left out, since stopping there is no move). With them a slide is judged by one
    // bit, without its stop's distance.
    std::vector<RaySet> NearerStops;
    std::vector<RaySet> KeptStops;
    // The cells that are not walls, numbered densely, for tables over pairs of cells.
    int FloorCount = 0;
    std::array<std::uint8_t, kCells> FloorIndex{};  // 255 for walls
    std::vector<std::uint8_t> FloorCell;
    std::array<std::array<std::uint64_t, kCells>, kMaxAtoms> Zobrist{};  // by kind and cell
    bool Feasible = true;    // false when the board lacks atoms the molecule needs
    bool ExactAtoms = true;  // every kind has exactly as many atoms as the molecule has targets

    // The number of runs from `cell` to `target`, kUnreachable when there is no way.
    int Distance(int target, int cell) const { return MovesOfByte(Dist[target * kCells + cell]); }
    // The stops of a slide from `cell` that change its distance to `target` by at most
    // `threshold` moves. One slide changes the distance by at most one, so a threshold of one or
    // more lets every stop pass and one below -1 none.
    RaySet StopsWithin(int target, int cell, int threshold) const {
        if (threshold >= 1) return ~OwnRayBits(cell);
        if (threshold < -1) return 0;
        return (threshold == 0 ? KeptStops : NearerStops)[target * kCells + cell];
    }
    const std::uint8_t* TargetsOf(int placement, int kind) const {
        return &Targets[placement * TargetsPerPlacement + TargetFirst[kind]];
    }
    const std::uint8_t* GroupTargets(int placement, const AtomGroup& group) const {
        return &Targets[placement * TargetsPerPlacement + group.TargetFirst];
    }
};

// Everything the search needs about a level as the game would load it. Cells outside the board
// count as walls; the level must be closed by walls (the level checker tests that first).
Problem PrepareProblem(const game::LevelLayout& level);

// Whether a position's board has exactly the problem's walls (everything outside the board counts
// as wall): a position of the same level.
bool SameWalls(const Problem& pb, const game::GameState& position);

// The cells of a position's atoms by slot, as the problem numbers them (each kind's atoms in
// reading order). False when the position's atoms are not the problem's: a kind it lacks, or
// another number of atoms of a kind.
bool CellsOfPosition(const Problem& pb, const game::GameState& position, std::array<std::uint8_t, kMaxAtoms>& cells);

// Whether the atoms standing on `cells` (by slot, as in the problem) complete the molecule by the
// game's own match.
bool IsGoal(const Problem& pb, const std::uint8_t* cells);

}  // namespace velmor::solver
