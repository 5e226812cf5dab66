// The position a depth-first search stands on: the atoms' cells, the board, the hashes, and the
// lower bound's cost vectors along the current path, with moves played and taken back in place.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <random>
#include <vector>

#include "solver/lower_bound.h"
#include "solver/packed_board.h"
#include "solver/problem.h"

namespace velmor::solver {

class SearchPosition {
public:
    // A position of `pb` whose costs `table` works out, for paths of up to `maxDepth` moves.
    SearchPosition(const Problem& pb, const PlacementTable& table, int maxDepth)
        : pb_(pb), table_(table), nv_(table.Vectors()) {
        const std::size_t nv = nv_;
        costs_.assign(std::max<std::size_t>(1, pb.Groups.size()) * nv, CostVec{});
        savedCosts_.assign(maxDepth * nv, CostVec{});
        totalsByDepth_.assign((maxDepth + 1) * nv, CostVec{});
        kindKey_.assign(std::max(1, pb.KindCount), 0);
        std::mt19937_64 rng(0x51075u);
        for (auto& row : slotZobrist_) {
            for (auto& v : row) v = rng();
        }
        moves_.reserve(maxDepth);
        board_ = pb_.Walls;
        cells_ = pb_.StartCell;
        for (int i = 0; i < pb_.AtomCount; ++i) {
            board_.Take(cells_[i]);
            hash_ ^= pb_.Zobrist[pb_.AtomKind[i]][cells_[i]];
            kindKey_[pb_.AtomKind[i]] ^= slotZobrist_[i][cells_[i]];
        }
        totals_ = totalsByDepth_.data();
        table_.AllCosts(cells_.data(), costs_.data(), totals_);
    }

    const PackedBoard& Board() const { return board_; }
    int Cell(int slot) const { return cells_[slot]; }
    const std::uint8_t* Cells() const { return cells_.data(); }
    // The Zobrist hash of the position: atoms of one kind are alike.
    std::uint64_t Hash() const { return hash_; }
    // The hash after atom `slot` has moved to `to`.
    std::uint64_t HashAfter(int slot, int to) const {
        const int kind = pb_.AtomKind[slot];
        return hash_ ^ pb_.Zobrist[kind][cells_[slot]] ^ pb_.Zobrist[kind][to];
    }
    // Where the atoms of kind `kind` stand, hashed slot by slot, for tables of answers that
    // depend on one kind's arrangement alone.
    std::uint64_t ArrangementKey(int kind) const { return kindKey_[kind]; }

    // The lower bound's vectors: every placement's total over the groups, and one group's cost,
    // Vectors() vectors each.
    int Vectors() const { return nv_; }
    const CostVec* Totals() const { return totals_; }
    const CostVec* GroupCosts(int group) const { return &costs_[group * nv_]; }
    // The lower bound: the least total over the placements.
    int Bound() const { return MinLane(totals_, nv_); }
    // The lower bound after atom `slot` has moved to `to`, without playing the move.
    int BoundAfter(int slot, int to) {
        std::array<CostVec, kVectorsMax> cost;
        const std::uint8_t from = cells_[slot];
        const int group = pb_.AtomGroupOf[slot];
        cells_[slot] = static_cast<std::uint8_t>(to);
        table_.GroupCost(group, cells_.data(), cost.data());
        cells_[slot] = from;
        const CostVec* old = GroupCosts(group);
        CostVec least = totals_[0] - old[0] + cost[0];
        for (int v = 1; v < nv_; ++v) least = MinVec(least, totals_[v] - old[v] + cost[v]);
        int h = least[0];
        for (int l = 1; l < kLanes; ++l) h = std::min<int>(h, least[l]);
        return h;
    }

    // Moves atom `slot` to `to`, whose hash the caller has worked out already (HashAfter), and
    // works out the moved atom's group again. The totals of the position before stay as they
    // were, one depth below, for Undo.
    [[gnu::always_inline]] void Play(int slot, int to, std::uint64_t hash) {
        const int from = cells_[slot];
        const int group = pb_.AtomGroupOf[slot];
        CostVec* cost = &costs_[group * nv_];
        // The path may not grow past the depth the position was made for.
        assert((moves_.size() + 1) * nv_ <= savedCosts_.size());
        CostVec* saved = &savedCosts_[moves_.size() * nv_];
        std::copy(cost, cost + nv_, saved);
        moves_.push_back(Played{static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(from), hash_});
        board_.Free(from);
        board_.Take(to);
        cells_[slot] = static_cast<std::uint8_t>(to);
        hash_ = hash;
        kindKey_[pb_.AtomKind[slot]] ^= slotZobrist_[slot][from] ^ slotZobrist_[slot][to];
        table_.GroupCost(group, cells_.data(), cost);
        CostVec* const totals = totals_;
        CostVec* const next = totals + nv_;
        for (int v = 0; v < nv_; ++v) next[v] = totals[v] - saved[v] + cost[v];
        totals_ = next;
        // The bound kept move by move must be the one worked out afresh from the atoms' cells;
        // checked after one move in 64, chosen by the hash, so that debug builds stay quick.
        assert((hash_ & 63) != 0 || Bound() == table_.Bound(cells_.data()));
    }

    // Takes the last move played back.
    [[gnu::always_inline]] void Undo() {
        assert(!moves_.empty());
        const Played last = moves_.back();
        moves_.pop_back();
        const int slot = last.Slot;
        const int to = cells_[slot];
        const int group = pb_.AtomGroupOf[slot];
        const CostVec* saved = &savedCosts_[moves_.size() * nv_];
        std::copy(saved, saved + nv_, &costs_[group * nv_]);
        totals_ -= nv_;
        board_.Free(to);
        board_.Take(last.From);
        cells_[slot] = last.From;
        hash_ = last.Hash;
        kindKey_[pb_.AtomKind[slot]] ^= slotZobrist_[slot][last.From] ^ slotZobrist_[slot][to];
        // The hash kept while the move was played must be the one the atoms' cells give.
        assert(hash_ == HashOfCells());
    }

    // The hash worked out afresh from the atoms' cells, for checks in debug builds.
    std::uint64_t HashOfCells() const {
        std::uint64_t hash = 0;
        for (int i = 0; i < pb_.AtomCount; ++i) hash ^= pb_.Zobrist[pb_.AtomKind[i]][cells_[i]];
        return hash;
    }

private:
    // A move played: the atom's slot, the cell it left and the hash before it.
    struct Played {
        std::uint8_t Slot;
        std::uint8_t From;
        std::uint64_t Hash;
    };

    const Problem& pb_;
    const PlacementTable& table_;
    const int nv_;
    PackedBoard board_;
    std::array<std::uint8_t, kMaxAtoms> cells_{};
    std::uint64_t hash_ = 0;
    std::vector<std::uint64_t> kindKey_;
    std::array<std::array<std::uint64_t, kCells>, kMaxAtoms> slotZobrist_{};
    // Every group's cost now, one set of vectors a group.
    std::vector<CostVec> costs_;
    // The totals along the current path, one set of vectors a depth; totals_ points to the
    // current position's. The cost of the group each move changed, as it was before the move.
    std::vector<CostVec> totalsByDepth_;
    CostVec* totals_ = nullptr;
    std::vector<CostVec> savedCosts_;
    std::vector<Played> moves_;
};

}  // namespace velmor::solver
