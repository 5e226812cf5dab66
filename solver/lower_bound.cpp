// The solver's lower bound, every placement at once: vector tables of distances and assignments.
#include "solver/lower_bound.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace velmor::solver {

int MinLane(const CostVec* v, int nv) {
    CostVec m = v[0];
    for (int i = 1; i < nv; ++i) m = MinVec(m, v[i]);
    // Halving: the lanes' least ends up in every lane.
    m = MinVec(m, __builtin_shufflevector(m, m, 4, 5, 6, 7, 0, 1, 2, 3));
    m = MinVec(m, __builtin_shufflevector(m, m, 2, 3, 0, 1, 6, 7, 4, 5));
    m = MinVec(m, __builtin_shufflevector(m, m, 1, 0, 3, 2, 5, 4, 7, 6));
    return m[0];
}

PlacementTable::PlacementTable(const Problem& pb) : pb_(pb) {
    vectors_ = std::max(1, (pb.PlacementCount + kLanes - 1) / kLanes);
    int pairCount = 0;
    for (const AtomGroup& group : pb.Groups) pairIndex_.push_back(group.Pair ? pairCount++ : -1);
    const std::size_t nv = static_cast<std::size_t>(vectors_);
    CostVec far{};
    far += static_cast<std::int16_t>(kUnreachable);
    rows_.assign(static_cast<std::size_t>(std::max(1, pb.TargetsPerPlacement)) * kCells * nv, far);
    for (int g = 0; g < pb.TargetsPerPlacement; ++g) {
        for (int cell = 0; cell < kCells; ++cell) {
            if (pb.Wall[static_cast<std::size_t>(cell)]) continue;
            CostVec* row = &rows_[(static_cast<std::size_t>(g) * kCells + static_cast<std::size_t>(cell)) * nv];
            for (int p = 0; p < pb.PlacementCount; ++p) {
                const int target = pb.Targets[static_cast<std::size_t>(p * pb.TargetsPerPlacement + g)];
                row[p / kLanes][p % kLanes] = static_cast<std::int16_t>(pb.Distance(target, cell));
            }
        }
    }
}

void PlacementTable::KindCost(int kind, const std::uint8_t* cells, CostVec* out) const {
    cells += pb_.KindFirst[kind];
    const int n = pb_.TargetCount[static_cast<std::size_t>(kind)];
    const int m = pb_.KindSize[static_cast<std::size_t>(kind)];
    const int g = pb_.TargetFirst[static_cast<std::size_t>(kind)];
    const int nv = vectors_;
    if (n == 0) {
        for (int v = 0; v < nv; ++v) out[v] = CostVec{};
        return;
    }
    if (m == 1) {
        const CostVec* a = Row(g, cells[0]);
        for (int v = 0; v < nv; ++v) out[v] = a[v];
        return;
    }
    if (m == 2 && n == 2) {
        const CostVec* a0 = Row(g, cells[0]);
        const CostVec* a1 = Row(g + 1, cells[0]);
        const CostVec* b0 = Row(g, cells[1]);
        const CostVec* b1 = Row(g + 1, cells[1]);
        for (int v = 0; v < nv; ++v) out[v] = MinVec(a0[v] + b1[v], a1[v] + b0[v]);
        return;
    }
    if (m == 3 && n == 3) {
        const CostVec* a0 = Row(g, cells[0]);
        const CostVec* a1 = Row(g + 1, cells[0]);
        const CostVec* a2 = Row(g + 2, cells[0]);
        const CostVec* b0 = Row(g, cells[1]);
        const CostVec* b1 = Row(g + 1, cells[1]);
        const CostVec* b2 = Row(g + 2, cells[1]);
        const CostVec* c0 = Row(g, cells[2]);
        const CostVec* c1 = Row(g + 1, cells[2]);
        const CostVec* c2 = Row(g + 2, cells[2]);
        for (int v = 0; v < nv; ++v) {
            const CostVec x =
                MinVec(a0[v] + MinVec(b1[v] + c2[v], b2[v] + c1[v]), a1[v] + MinVec(b0[v] + c2[v], b2[v] + c0[v]));
            out[v] = MinVec(x, a2[v] + MinVec(b0[v] + c1[v], b1[v] + c0[v]));
        }
        return;
    }
    if (m == 4 && n == 4) {
        // Atoms 0 and 1 take one pair of targets, atoms 2 and 3 the other pair.
        constexpr int kPairs[6][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2},
                                      {1, 2, 0, 3}, {1, 3, 0, 2}, {2, 3, 0, 1}};
        // The sixteen rows of distances, atom by target, found once for all vectors.
        std::array<std::array<const CostVec*, 4>, 4> r;
        for (int a = 0; a < 4; ++a) {
            for (int t = 0; t < 4; ++t) r[a][t] = Row(g + t, cells[a]);
        }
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
    // Targets are taken in order; dp[mask] is the cheapest way to give the first
    // popcount(mask) targets to the atoms in mask. The rows of distances, atom by target, are
    // found once for all vectors, and each mask visits only the atoms it lacks. A mask with
    // more atoms than targets leads nowhere, and no mask reaches a target past the atoms.
    std::array<std::array<const CostVec*, 8>, 8> r;
    for (int a = 0; a < m; ++a) {
        for (int t = 0; t < std::min(n, m); ++t)
            r[static_cast<std::size_t>(a)][static_cast<std::size_t>(t)] = Row(g + t, cells[a]);
    }
    std::array<CostVec, 256> dp;
    const unsigned full = (1u << m) - 1u;
    CostVec big{};
    big += static_cast<std::int16_t>(0x3FFF);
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
                next = MinVec(next, here + r[static_cast<std::size_t>(a)][static_cast<std::size_t>(used)][v]);
            }
        }
        out[v] = best;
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
    const int floors = pb_.FloorCount;
    // Each floor cell's four runs of floor cells up to the next wall, nearest first.
    std::vector<std::vector<std::uint8_t>> runs(static_cast<std::size_t>(floors * 4));
    for (int f = 0; f < floors; ++f) {
        for (int d = 0; d < 4; ++d) {
            for (int c = pb_.FloorCell[f] + kDelta[d]; c >= 0 && c < kCells && !pb_.Wall[c]; c += kDelta[d]) {
                runs[f * 4 + d].push_back(pb_.FloorIndex[c]);
            }
        }
    }
    int pairCount = 0;
    for (int index : pairIndex_) pairCount += index >= 0 ? 1 : 0;
    if (pairCount == 0 || pb_.PlacementCount == 0) return;
    const std::size_t square = static_cast<std::size_t>(floors * floors);
    const std::size_t lanes = static_cast<std::size_t>(vectors_ * kLanes);
    pairs_.assign(static_cast<std::size_t>(pairCount) * square * lanes, kUnreachableByte);
    pairsByPlacement_.assign(
        static_cast<std::size_t>(pairCount) * square * static_cast<std::size_t>(pb_.PlacementCount), 0);
    pairFirstEntry_.assign(pb_.Groups.size(), nullptr);
    for (std::size_t group = 0; group < pb_.Groups.size(); ++group) {
        if (pairIndex_[group] >= 0) {
            const int g = static_cast<int>(group);
            pairFirstEntry_[group] = &pairsByPlacement_[PlacementPairOffset(g, 0, pb_.FloorCell[0], pb_.FloorCell[0])];
        }
    }
    std::vector<std::uint8_t> table(square);
    std::vector<std::uint16_t> queue(square * 2);
    for (int group = 0; group < static_cast<int>(pb_.Groups.size()); ++group) {
        if (pairIndex_[group] < 0) continue;
        const AtomGroup& g = pb_.Groups[group];
        const std::size_t first = static_cast<std::size_t>(pairIndex_[group]) * square * lanes;
        for (int p = 0; p < pb_.PlacementCount; ++p) {
            std::fill(table.begin(), table.end(), kUnreachableByte);
            const std::uint8_t* targets = pb_.GroupTargets(p, g);
            const int ta = pb_.FloorIndex[targets[0]];
            const int tb = pb_.FloorIndex[targets[1]];
            std::size_t head = 0, tail = 0;
            // Reaching (a, b) at distance d.
            const auto reach = [&](int a, int b, int d) {
                const std::size_t at = static_cast<std::size_t>(a * floors + b);
                if (table[at] != kUnreachableByte) return;
                table[at] = static_cast<std::uint8_t>(d);
                queue[tail++] = static_cast<std::uint16_t>(a);
                queue[tail++] = static_cast<std::uint16_t>(b);
            };
            // Moves are the same both ways (a run can be slid along in either direction), so the
            // distances from the targets are the distances to them. Two atoms of one kind may
            // end on either target.
            reach(ta, tb, 0);
            if (g.KindCount == 1) reach(tb, ta, 0);
            while (head < tail) {
                const int a = queue[head++];
                const int b = queue[head++];
                const int next = std::min(254, table[static_cast<std::size_t>(a * floors + b)] + 1);
                for (int d = 0; d < 4; ++d) {
                    for (std::uint8_t c : runs[a * 4 + d]) {
                        if (c == b) break;
                        reach(c, b, next);
                    }
                    for (std::uint8_t c : runs[b * 4 + d]) {
                        if (c == a) break;
                        reach(a, c, next);
                    }
                }
            }
            std::copy(table.begin(), table.end(),
                      &pairsByPlacement_[PlacementPairOffset(group, p, pb_.FloorCell[0], pb_.FloorCell[0])]);
            for (std::size_t ab = 0; ab < square; ++ab)
                pairs_[first + ab * lanes + static_cast<std::size_t>(p)] = table[ab];
        }
    }
}

int PlacementTable::Bound(const std::uint8_t* cells) const {
    std::vector<CostVec> costs(std::max<std::size_t>(1, pb_.Groups.size()) * static_cast<std::size_t>(vectors_));
    std::vector<CostVec> totals(static_cast<std::size_t>(vectors_));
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
            const int n = pb.TargetCount[static_cast<std::size_t>(k)];
            const int m = pb.KindSize[static_cast<std::size_t>(k)];
            const std::uint8_t* targets = pb.TargetsOf(p, k);
            const std::uint8_t* atoms = cells + pb.KindFirst[static_cast<std::size_t>(k)];
            std::vector<int> owner(static_cast<std::size_t>(m), -1);
            for (int t = 0; t < n && ok; ++t) {
                std::vector<char> seen(static_cast<std::size_t>(m), 0);
                const auto augment = [&](auto&& self, int target) -> bool {
                    for (int a = 0; a < m; ++a) {
                        if (seen[static_cast<std::size_t>(a)] || pb.Distance(targets[target], atoms[a]) >= kUnreachable)
                            continue;
                        seen[static_cast<std::size_t>(a)] = 1;
                        if (owner[static_cast<std::size_t>(a)] < 0 || self(self, owner[static_cast<std::size_t>(a)])) {
                            owner[static_cast<std::size_t>(a)] = target;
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
