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
    std::vector<long long> rowPotential(n + 1, 0);
    std::vector<long long> colPotential(m + 1, 0);
    std::vector<int> rowOfCol(m + 1, 0);
    std::vector<int> way(m + 1, 0);
    for (int row = 1; row <= n; ++row) {
        rowOfCol[0] = row;
        int col = 0;
        std::vector<long long> least(m + 1, kInfinite);
        std::vector<char> used(m + 1, 0);
        do {
            used[col] = 1;
            const int r = rowOfCol[col];
            long long delta = kInfinite;
            int next = 0;
            for (int c = 1; c <= m; ++c) {
                if (used[c]) continue;
                const long long reduced = cost[r - 1][c - 1] - rowPotential[r] - colPotential[c];
                if (reduced < least[c]) {
                    least[c] = reduced;
                    way[c] = col;
                }
                if (least[c] < delta) {
                    delta = least[c];
                    next = c;
                }
            }
            for (int c = 0; c <= m; ++c) {
                if (used[c]) {
                    rowPotential[rowOfCol[c]] += delta;
                    colPotential[c] -= delta;
                } else {
                    least[c] -= delta;
                }
            }
            col = next;
        } while (rowOfCol[col] != 0);
        // Shift the rows back along the path that reached the free column.
        while (col != 0) {
            const int previous = way[col];
            rowOfCol[col] = rowOfCol[previous];
            col = previous;
        }
    }
    int total = 0;
    for (int c = 1; c <= m; ++c) {
        const int r = rowOfCol[c];
        if (r != 0) total += cost[r - 1][c - 1];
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
            const int n = pb.TargetCount[k];
            const int m = pb.KindSize[k];
            if (n == 0) continue;
            const std::uint8_t* targets = pb.TargetsOf(p, k);
            std::vector<std::vector<int>> cost(n, std::vector<int>(m));
            for (int t = 0; t < n; ++t) {
                for (int a = 0; a < m; ++a) {
                    const int d = pb.Distance(targets[t], pb.StartCell[pb.KindFirst[k] + a]);
                    cost[t][a] = d >= kUnreachable ? kNoWay : d;
                }
            }
            total += CheapestAssignment(cost);
        }
        if (total < kNoWay && (!best || total < *best)) best = total;
    }
    return best;
}

}  // namespace velmor::solver
