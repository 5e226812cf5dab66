// The pair distances, by breadth-first search over the positions of two atoms.
#include "solver/pair_distances.h"

#include <algorithm>

namespace velmor::solver {

FloorRuns::FloorRuns(const Problem& pb) : Runs(pb.FloorCount * 4) {
    for (int f = 0; f < pb.FloorCount; ++f) {
        for (int d = 0; d < 4; ++d) {
            for (int c = pb.FloorCell[f] + kDelta[d]; c >= 0 && c < kCells && !pb.Wall[c]; c += kDelta[d]) {
                Runs[f * 4 + d].push_back(pb.FloorIndex[c]);
            }
        }
    }
}

void PairDistances(const Problem& pb, const FloorRuns& runs, int ta, int tb, bool sameKind,
                   std::vector<std::uint8_t>& table) {
    const int floors = pb.FloorCount;
    table.assign(floors * floors, kUnreachableByte);
    std::vector<std::uint16_t> queue(floors * floors * 2);
    std::size_t head = 0, tail = 0;
    // Reaching (a, b) at distance d.
    const auto reach = [&](int a, int b, int d) {
        const std::size_t at = a * floors + b;
        if (table[at] != kUnreachableByte) return;
        table[at] = static_cast<std::uint8_t>(d);
        queue[tail++] = static_cast<std::uint16_t>(a);
        queue[tail++] = static_cast<std::uint16_t>(b);
    };
    // Moves are the same both ways (a run can be slid along in either direction), so the
    // distances from the targets are the distances to them.
    reach(ta, tb, 0);
    if (sameKind) reach(tb, ta, 0);
    while (head < tail) {
        const int a = queue[head++];
        const int b = queue[head++];
        const int next = std::min(254, table[a * floors + b] + 1);
        for (int d = 0; d < 4; ++d) {
            for (std::uint8_t c : runs.Runs[a * 4 + d]) {
                if (c == b) break;
                reach(c, b, next);
            }
            for (std::uint8_t c : runs.Runs[b * 4 + d]) {
                if (c == a) break;
                reach(a, c, next);
            }
        }
    }
}

}  // namespace velmor::solver
