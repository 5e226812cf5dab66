// The solver's lower bound, every placement at once: vector tables of distances and assignments.
#include "solver/lower_bound.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "solver/pair_distances.h"

namespace velmor::solver {

PlacementTable::PlacementTable(const Problem& pb) : pb_(pb) {
    vectors_ = std::max(1, (pb.PlacementCount + kLanes - 1) / kLanes);
    int pairCount = 0;
    for (const AtomGroup& group : pb.Groups) pairIndex_.push_back(group.Pair ? pairCount++ : -1);
    const std::size_t nv = vectors_;
    CostVec far{};
    far += static_cast<std::int16_t>(kUnreachable);
    rows_.assign(std::max(1, pb.TargetsPerPlacement) * kCells * nv, far);
    for (int g = 0; g < pb.TargetsPerPlacement; ++g) {
        for (int cell = 0; cell < kCells; ++cell) {
            if (pb.Wall[cell]) continue;
            CostVec* row = &rows_[(g * kCells + cell) * nv];
            for (int p = 0; p < pb.PlacementCount; ++p) {
                const int target = pb.Targets[p * pb.TargetsPerPlacement + g];
                row[p / kLanes][p % kLanes] = static_cast<std::int16_t>(pb.Distance(target, cell));
            }
        }
    }
}

namespace {

// The rows of distances of a kind's atoms to its targets, atom by target, each Vectors() long.
using AtomRows = std::array<std::array<const CostVec*, 8>, 8>;

// One atom on its one target.
void OneAtomCost(const AtomRows& r, int nv, CostVec* out) {
    for (int v = 0; v < nv; ++v) out[v] = r[0][0][v];
}

// Two atoms on two targets: the cheaper of the two ways.
void TwoAtomCost(const AtomRows& r, int nv, CostVec* out) {
    for (int v = 0; v < nv; ++v) out[v] = MinVec(r[0][0][v] + r[1][1][v], r[0][1][v] + r[1][0][v]);
}

// Three atoms on three targets: the cheapest of the six ways.
void ThreeAtomCost(const AtomRows& r, int nv, CostVec* out) {
    for (int v = 0; v < nv; ++v) {
        const CostVec x = MinVec(r[0][0][v] + MinVec(r[1][1][v] + r[2][2][v], r[1][2][v] + r[2][1][v]),
                                 r[0][1][v] + MinVec(r[1][0][v] + r[2][2][v], r[1][2][v] + r[2][0][v]));
        out[v] = MinVec(x, r[0][2][v] + MinVec(r[1][0][v] + r[2][1][v], r[1][1][v] + r[2][0][v]));
    }
}

// Four atoms on four targets: atoms 0 and 1 take one pair of targets, atoms 2 and 3 the other
// pair, each pair given the cheaper way round.
void FourAtomCost(const AtomRows& r, int nv, CostVec* out) {
    constexpr int kPairs[6][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}, {1, 2, 0, 3}, {1, 3, 0, 2}, {2, 3, 0, 1}};
    for (int v = 0; v < nv; ++v) {
        CostVec best{};
        for (int q = 0; q < 6; ++q) {
            const int* t = kPairs[q];
            const CostVec first = MinVec(r[0][t[0]][v] + r[1][t[1]][v], r[0][t[1]][v] + r[1][t[0]][v]);
            const CostVec second = MinVec(r[2][t[2]][v] + r[3][t[3]][v], r[2][t[3]][v] + r[3][t[2]][v]);
            best = q == 0 ? first + second : MinVec(best, first + second);
        }
        out[v] = best;
    }
}

// Up to eight atoms on n targets: targets are taken in order, and dp[mask] is the cheapest way
// to give the first popcount(mask) targets to the atoms in mask; each mask visits only the atoms
// it lacks. A mask with more atoms than targets leads nowhere, and no mask reaches a target past
// the atoms.
void MaskAssignmentCost(const AtomRows& r, int m, int n, int nv, CostVec* out) {
    std::array<CostVec, 256> dp;
    const unsigned full = (1u << m) - 1u;
    const CostVec big = Broadcast(0x3FFF);
    for (int v = 0; v < nv; ++v) {
        std::fill(dp.begin(), dp.begin() + full + 1, big);
        dp[0] = CostVec{};
        CostVec best = big;
        for (unsigned mask = 0; mask <= full; ++mask) {
            const int used = kBitCount[mask];
            if (used >= n) {
                if (used == n) best = MinVec(best, dp[mask]);
                continue;
            }
            const CostVec here = dp[mask];
            for (unsigned left = full & ~mask; left != 0; left &= left - 1) {
                const int a = std::countr_zero(left);
                CostVec& next = dp[mask | (1u << a)];
                next = MinVec(next, here + r[a][used][v]);
            }
        }
        out[v] = best;
    }
}

}  // namespace

void PlacementTable::KindCost(int kind, const std::uint8_t* cells, CostVec* out) const {
    cells += pb_.KindFirst[kind];
    const int n = pb_.TargetCount[kind];
    const int m = pb_.KindSize[kind];
    const int g = pb_.TargetFirst[kind];
    const int nv = vectors_;
    if (n == 0) {
        for (int v = 0; v < nv; ++v) out[v] = CostVec{};
        return;
    }
    if (m > 8) {
        // The sum over targets of the nearest atom: a weaker bound for very large kinds.
        for (int v = 0; v < nv; ++v) {
            CostVec sum{};
            for (int t = 0; t < n; ++t) {
                CostVec best = Row(g + t, cells[0])[v];
                for (int a = 1; a < m; ++a) best = MinVec(best, Row(g + t, cells[a])[v]);
                sum += best;
            }
            out[v] = sum;
        }
        return;
    }
    // The rows are found once for all vectors.
    AtomRows r;
    for (int a = 0; a < m; ++a) {
        for (int t = 0; t < std::min(n, m); ++t) r[a][t] = Row(g + t, cells[a]);
    }
    if (m == 1) {
        OneAtomCost(r, nv, out);
    } else if (m == 2 && n == 2) {
        TwoAtomCost(r, nv, out);
    } else if (m == 3 && n == 3) {
        ThreeAtomCost(r, nv, out);
    } else if (m == 4 && n == 4) {
        FourAtomCost(r, nv, out);
    } else {
        MaskAssignmentCost(r, m, n, nv, out);
    }
}

void PlacementTable::GroupCost(int group, const std::uint8_t* cells, CostVec* out) const {
    const AtomGroup& g = pb_.Groups[group];
    if (UsesPairTable(group)) {
        typedef std::uint8_t Bytes __attribute__((vector_size(kLanes)));
        const std::uint8_t* d = &pairs_[PairOffset(group, cells[g.First], cells[g.First + 1])];
        for (int v = 0; v < vectors_; ++v) {
            Bytes bytes;
            std::memcpy(&bytes, d + v * kLanes, sizeof bytes);
            const CostVec wide = __builtin_convertvector(bytes, CostVec);
            const CostVec unreachable = wide == kUnreachableByte;
            out[v] = (wide & ~unreachable) | (static_cast<std::int16_t>(kUnreachable) & unreachable);
        }
        return;
    }
    KindCost(g.FirstKind, cells, out);
    for (int k = 1; k < g.KindCount; ++k) {
        std::array<CostVec, kVectorsMax> extra;
        KindCost(g.FirstKind + k, cells, extra.data());
        for (int v = 0; v < vectors_; ++v) out[v] += extra[v];
    }
}

void PlacementTable::AllCosts(const std::uint8_t* cells, CostVec* costs, CostVec* totals) const {
    const int nv = vectors_;
    for (int v = 0; v < nv; ++v) totals[v] = CostVec{};
    for (int g = 0; g < static_cast<int>(pb_.Groups.size()); ++g) {
        CostVec* c = costs + g * nv;
        GroupCost(g, cells, c);
        for (int v = 0; v < nv; ++v) totals[v] += c[v];
    }
    // Lanes past the last placement must never be the least.
    for (int p = pb_.PlacementCount; p < nv * kLanes; ++p)
        totals[p / kLanes][p % kLanes] = static_cast<std::int16_t>(0x3FFF);
}

void PlacementTable::BuildPairTables() {
    if (HasPairTables()) return;
    int pairCount = 0;
    for (int index : pairIndex_) pairCount += index >= 0 ? 1 : 0;
    if (pairCount == 0 || pb_.PlacementCount == 0) return;
    const std::size_t square = pb_.FloorCount * pb_.FloorCount;
    pairs_.assign(pairCount * square * vectors_ * kLanes, kUnreachableByte);
    pairsByPlacement_.assign(pairCount * square * pb_.PlacementCount, 0);
    pairFirstEntry_.assign(pb_.Groups.size(), nullptr);
    const FloorRuns runs(pb_);
    std::vector<std::uint8_t> table;
    for (int group = 0; group < static_cast<int>(pb_.Groups.size()); ++group) {
        if (pairIndex_[group] < 0) continue;
        pairFirstEntry_[group] = &pairsByPlacement_[PlacementPairOffset(group, 0, pb_.FloorCell[0], pb_.FloorCell[0])];
        const AtomGroup& g = pb_.Groups[group];
        for (int p = 0; p < pb_.PlacementCount; ++p) {
            const std::uint8_t* targets = pb_.GroupTargets(p, g);
            PairDistances(pb_, runs, pb_.FloorIndex[targets[0]], pb_.FloorIndex[targets[1]], g.KindCount == 1, table);
            StorePairDistances(group, p, table);
        }
    }
}

// Both copies of the tables: placement by placement as they are, and with every placement side
// by side.
void PlacementTable::StorePairDistances(int group, int p, const std::vector<std::uint8_t>& table) {
    std::copy(table.begin(), table.end(),
              &pairsByPlacement_[PlacementPairOffset(group, p, pb_.FloorCell[0], pb_.FloorCell[0])]);
    const std::size_t lanes = vectors_ * kLanes;
    const std::size_t first = pairIndex_[group] * table.size() * lanes;
    for (std::size_t ab = 0; ab < table.size(); ++ab) pairs_[first + ab * lanes + p] = table[ab];
}

int PlacementTable::Bound(const std::uint8_t* cells) const {
    // On the stack: the bound is asked for once for every position that A* and a hint's sweep
    // meet, and a heap allocation would cost as much as the arithmetic.
    std::array<CostVec, kVectorsMax * kMaxAtoms> costs;
    std::array<CostVec, kVectorsMax> totals;
    // Only a problem with no placements has more groups than a position has atoms, and no search
    // asks for its bound.
    assert(pb_.PlacementCount > 0 && pb_.Groups.size() <= kMaxAtoms);
    AllCosts(cells, costs.data(), totals.data());
    return MinLane(totals.data(), vectors_);
}

bool NoPlacementCanBeFinished(const Problem& pb, const std::uint8_t* cells) {
    if (!pb.Feasible) return true;
    for (int p = 0; p < pb.PlacementCount; ++p) {
        bool ok = true;
        for (int k = 0; k < pb.KindCount && ok; ++k) {
            // A kind can be finished when its targets can be given to distinct atoms that can
            // each reach theirs: a matching in the graph of reachable pairs.
            const int n = pb.TargetCount[k];
            const int m = pb.KindSize[k];
            const std::uint8_t* targets = pb.TargetsOf(p, k);
            const std::uint8_t* atoms = cells + pb.KindFirst[k];
            std::vector<int> owner(m, -1);
            for (int t = 0; t < n && ok; ++t) {
                std::vector<char> seen(m, 0);
                const auto augment = [&](auto&& self, int target) -> bool {
                    for (int a = 0; a < m; ++a) {
                        if (seen[a] || pb.Distance(targets[target], atoms[a]) >= kUnreachable) continue;
                        seen[a] = 1;
                        if (owner[a] < 0 || self(self, owner[a])) {
                            owner[a] = target;
                            return true;
                        }
                    }
                    return false;
                };
                ok = augment(augment, t);
            }
        }
        if (ok) return false;
    }
    return true;
}

}  // namespace velmor::solver
