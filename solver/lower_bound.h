// The solver's lower bound: for every placement of the molecule at once, each group's cost (the
// cheapest assignment of a kind's atoms to its targets, or a pair's joint distance), kept as
// vectors with one lane per placement.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "solver/cost_lanes.h"
#include "solver/problem.h"

namespace velmor::solver {

class PlacementTable {
public:
    explicit PlacementTable(const Problem& pb);
    // The pair tables' first entries are pointers into the table's own storage, which a move
    // keeps and a copy would not.
    PlacementTable(const PlacementTable&) = delete;
    PlacementTable(PlacementTable&&) = default;

    int Vectors() const { return vectors_; }

    // The distance from `cell` to target g (an index into a placement's targets) of every
    // placement: Vectors() vectors.
    const CostVec* Row(int g, int cell) const { return &rows_[(g * kCells + cell) * vectors_]; }

    // Works out the pair tables: for every pair group and placement, the least number of moves
    // that brings the two atoms from any two cells onto their targets when each may stop
    // anywhere but neither can pass the other. Until then pairs count as two separate atoms.
    void BuildPairTables();
    bool HasPairTables() const { return !pairs_.empty(); }
    // Whether group `group`'s cost comes from a pair table.
    bool UsesPairTable(int group) const { return HasPairTables() && pb_.Groups[group].Pair; }

    // A pair group in placement p with one of its atoms standing still on `still`: the entries
    // for the other atom on each cell, for judging that atom's slides with one lookup each. An
    // entry holds the least number of moves that brings the two atoms onto their targets when
    // each may stop anywhere but neither can pass the other (kUnreachable when they cannot get
    // there).
    class PairLine {
    public:
        PairLine() = default;
        int Moves(const Problem& pb, int cell) const { return MovesOfByte(base_[pb.FloorIndex[cell] * stride_]); }

    private:
        friend class PlacementTable;
        PairLine(const std::uint8_t* base, std::size_t stride) : base_(base), stride_(stride) {}
        const std::uint8_t* base_ = nullptr;
        std::size_t stride_ = 0;
    };
    PairLine PairLineOf(int group, int p, int still, bool stillIsFirst) const {
        const std::size_t floors = pb_.FloorCount;
        const std::uint8_t* slice = pairFirstEntry_[group] + p * floors * floors;
        const std::size_t at = pb_.FloorIndex[still];
        return stillIsFirst ? PairLine(slice + at * floors, 1) : PairLine(slice + at, floors);
    }

    // The cost of group g with the atoms standing on `cells` (all slots), in every placement.
    // For a kind, the cheapest assignment of its targets to distinct atoms: exact for up to
    // eight atoms; beyond that the sum of each target's nearest atom, which is never more.
    void GroupCost(int group, const std::uint8_t* cells, CostVec* out) const;

    // Every group's cost and their sum for the atoms on `cells` (all slots): costs holds
    // Groups.size() * Vectors() vectors, totals Vectors().
    void AllCosts(const std::uint8_t* cells, CostVec* costs, CostVec* totals) const;

    // The bound itself: the least total over the placements.
    int Bound(const std::uint8_t* cells) const;

private:
    // Where a pair's distances with its atoms on cells a and b begin: one byte for each
    // placement side by side, so that a move reads them all from one or two cache lines.
    std::size_t PairOffset(int group, int a, int b) const {
        const std::size_t floors = pb_.FloorCount;
        return ((pairIndex_[group] * floors + pb_.FloorIndex[a]) * floors + pb_.FloorIndex[b]) * (vectors_ * kLanes);
    }
    // Where a pair's distance in placement p with its atoms on cells a and b is kept for the search's tests of single moves. These read one placement over and over,
    // so its table of all cells a and b is kept together, small enough to stay in the caches.
    std::size_t PlacementPairOffset(int group, int p, int a, int b) const {
        const std::size_t floors = pb_.FloorCount;
        const std::size_t placement = pairIndex_[group] * pb_.PlacementCount + p;
        return (placement * floors + pb_.FloorIndex[a]) * floors + pb_.FloorIndex[b];
    }
    // The cheapest assignment of a kind's targets to its atoms on `cells` (all slots), in every
    // placement.
    void KindCost(int kind, const std::uint8_t* cells, CostVec* out) const;
    // Where the pair tables of group `group` and placement p get the joint distances of `table`.
    void StorePairDistances(int group, int p, const std::vector<std::uint8_t>& table);

    const Problem& pb_;
    int vectors_ = 1;
    std::vector<CostVec> rows_;                        // [target][cell][vector]
    std::vector<int> pairIndex_;                       // by group: its number among the pair groups
    std::vector<std::uint8_t> pairs_;                  // [pair][floor index a][floor index b][placement]
    std::vector<std::uint8_t> pairsByPlacement_;       // [pair][placement][floor index a][floor index b]
    std::vector<const std::uint8_t*> pairFirstEntry_;  // by group: a pair's first entry there
};

// The relaxed distance of a whole position without caps, for telling a level that no placement
// can ever be finished (true) from one that is merely far.
bool NoPlacementCanBeFinished(const Problem& pb, const std::uint8_t* cells);

}  // namespace velmor::solver
