// The simple bound: each placement's cheapest assignment of atoms to cells, by the Hungarian method.
#include "solver/simple_bound.h"

#include <algorithm>
#include <limits>

namespace velmor::solver {

int CheapestAssignment(const std::vector<std::vector<int>>& cost) {
    const int n = static_cast<int>(cost.size());
    if (n == 0) return 0;
    const int m = static_cast<int>(cost[0].size());
    // Rows are added one at a time; each finds the cheapest way to shift the columns taken so
    // far along a path of rows and columns whose reduced costs are zero (shortest augmenting
    // paths under row and column potentials). Arrays are 1-based, column 0 standing for the row
    // being added.
    constexpr long long kInfinite = std::numeric_limits<long long>::max() / 4;
    std::vector<long long> rowPotential(static_cast<std::size_t>(n + 1), 0);
    std::vector<long long> colPotential(static_cast<std::size_t>(m + 1), 0);
    std::vector<int> rowOfCol(static_cast<std::size_t>(m + 1), 0);
    std::vector<int> way(static_cast<std::size_t>(m + 1), 0);
    for (int row = 1; row <= n; ++row) {
        rowOfCol[0] = row;
        int col = 0;
        std::vector<long long> least(static_cast<std::size_t>(m + 1), kInfinite);
        std::vector<char> used(static_cast<std::size_t>(m + 1), 0);
        do {
            used[static_cast<std::size_t>(col)] = 1;
            const int r = rowOfCol[static_cast<std::size_t>(col)];
            long long delta = kInfinite;
            int next = 0;
            for (int c = 1; c <= m; ++c) {
                if (used[static_cast<std::size_t>(c)]) continue;
                const long long reduced = cost[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] -
                                          rowPotential[static_cast<std::size_t>(r)] -
                                          colPotential[static_cast<std::size_t>(c)];
                if (reduced < least[static_cast<std::size_t>(c)]) {
                    least[static_cast<std::size_t>(c)] = reduced;
                    way[static_cast<std::size_t>(c)] = col;
                }
                if (least[static_cast<std::size_t>(c)] < delta) {
                    delta = least[static_cast<std::size_t>(c)];
                    next = c;
                }
            }
            for (int c = 0; c <= m; ++c) {
                if (used[static_cast<std::size_t>(c)]) {
                    rowPotential[static_cast<std::size_t>(rowOfCol[static_cast<std::size_t>(c)])] += delta;
                    colPotential[static_cast<std::size_t>(c)] -= delta;
                } else {
                    least[static_cast<std::size_t>(c)] -= delta;
                }
            }
            col = next;
        } while (rowOfCol[static_cast<std::size_t>(col)] != 0);
        // Shift the rows back along the path that reached the free column.
        while (col != 0) {
            const int previous = way[static_cast<std::size_t>(col)];
            rowOfCol[static_cast<std::size_t>(col)] = rowOfCol[static_cast<std::size_t>(previous)];
            col = previous;
        }
    }
    int total = 0;
    for (int c = 1; c <= m; ++c) {
        const int r = rowOfCol[static_cast<std::size_t>(c)];
        if (r != 0) total += cost[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
    }
    return total;
}

std::optional<int> SimpleBound(const Problem& pb) {
    if (!pb.Feasible) return std::nullopt;
    // A cell an atom cannot reach costs more than any assignment of cells the atoms can reach.
    constexpr int kNoWay = kUnreachable * kMaxAtoms;
    std::optional<int> best;
    for (int p = 0; p < pb.PlacementCount; ++p) {
        int total = 0;
        for (int k = 0; k < pb.KindCount; ++k) {
            const int n = pb.TargetCount[static_cast<std::size_t>(k)];
            const int m = pb.KindSize[static_cast<std::size_t>(k)];
            if (n == 0) continue;
            const std::uint8_t* targets = pb.TargetsOf(p, k);
            std::vector<std::vector<int>> cost(static_cast<std::size_t>(n),
                                               std::vector<int>(static_cast<std::size_t>(m)));
            for (int t = 0; t < n; ++t) {
                for (int a = 0; a < m; ++a) {
                    const int d = pb.Distance(targets[t], pb.StartCell[static_cast<std::size_t>(pb.KindFirst[k] + a)]);
                    cost[static_cast<std::size_t>(t)][static_cast<std::size_t>(a)] = d >= kUnreachable ? kNoWay : d;
                }
            }
            total += CheapestAssignment(cost);
        }
        if (total < kNoWay && (!best || total < *best)) best = total;
    }
    return best;
}

}  // namespace velmor::solver
