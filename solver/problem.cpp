// The solver's fixed view of a level: walls, atoms by kind, placements of the molecule, distances.
#include "solver/problem.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <tuple>
#include <utility>

#include "game/match.h"
#include "solver/solver.h"

namespace velmor::solver {
namespace {

// For every cell t, the least number of moves from every cell to t when an atom may stop
// anywhere: a breadth-first search over straight runs of cells that are not walls. The runs are
// the same both ways, so the distances are symmetric.
void ComputeDistances(Problem& pb) {
    pb.Dist.assign(static_cast<std::size_t>(kCells) * kCells, kUnreachableByte);
    std::vector<int> queue;
    queue.reserve(kCells);
    for (int t = 0; t < kCells; ++t) {
        if (pb.Wall[static_cast<std::size_t>(t)]) continue;
        std::uint8_t* d = &pb.Dist[static_cast<std::size_t>(t) * kCells];
        queue.clear();
        queue.push_back(t);
        d[t] = 0;
        for (std::size_t qi = 0; qi < queue.size(); ++qi) {
            const int c = queue[qi];
            for (int delta : kDelta) {
                for (int n = c + delta; n >= 0 && n < kCells && !pb.Wall[static_cast<std::size_t>(n)]; n += delta) {
                    if (d[n] == kUnreachableByte) {
                        d[n] = static_cast<std::uint8_t>(d[c] + 1);
                        queue.push_back(n);
                    }
                }
            }
        }
    }
}

}  // namespace

Problem PrepareProblem(const game::LevelLayout& level) {
    Problem pb;
    pb.Start = StateOfLevel(level);
    const game::GameState& s = pb.Start;
    pb.Wall.fill(1);
    std::map<std::uint8_t, std::vector<std::uint8_t>> atomsByKind;
    for (int r = 1; r <= s.BoardRows && r <= kStride; ++r) {
        for (int c = 1; c <= s.BoardWidth && c <= kStride; ++c) {
            const std::uint8_t code = game::BoardCell(s, r, c);
            if (code == game::kWall) continue;
            pb.Wall[static_cast<std::size_t>(CellOf(r, c))] = 0;
            pb.Walls.Free(CellOf(r, c));
            if (game::IsAtom(code)) atomsByKind[code].push_back(static_cast<std::uint8_t>(CellOf(r, c)));
        }
    }
    // The molecule's cells by kind. A wall code in the molecule asks for a wall on the board
    // there: it limits the placements but is no atom to move.
    std::map<std::uint8_t, std::vector<std::pair<int, int>>> targetsByKind;
    std::vector<std::pair<int, int>> wallsWanted;
    int molTop = 100, molLeft = 100, molBottom = -1, molRight = -1;
    for (int r = 1; r <= s.MoleculeRows; ++r) {
        for (int c = 1; c <= s.MoleculeWidth; ++c) {
            const std::uint8_t code = game::MoleculeCell(s, r, c);
            if (code == game::kFloor) continue;
            if (code == game::kWall) {
                wallsWanted.push_back({r, c});
            } else {
                targetsByKind[code].push_back({r, c});
            }
            molTop = std::min(molTop, r);
            molLeft = std::min(molLeft, c);
            molBottom = std::max(molBottom, r);
            molRight = std::max(molRight, c);
        }
    }
    // The kinds in the order of their groups. Kinds on the board that the molecule does not ask
    // for still move and block; they get no targets. Pairs are only formed when every kind has
    // exactly its molecule's atoms: a kind of two atoms pairs with itself, and a kind of one atom
    // with the one whose molecule cell lies nearest to its own.
    bool exact = true;
    for (const auto& [code, cells] : atomsByKind) {
        const auto it = targetsByKind.find(code);
        if (it == targetsByKind.end() || it->second.size() != cells.size()) exact = false;
    }
    for (const auto& [code, cells] : targetsByKind) {
        if (!atomsByKind.count(code)) exact = false;
    }
    std::vector<std::vector<std::uint8_t>> groupKinds;
    std::map<std::uint8_t, std::uint8_t> partner;
    if (exact) {
        std::vector<std::tuple<int, std::uint8_t, std::uint8_t>> candidates;
        for (const auto& [a, ta] : targetsByKind) {
            for (const auto& [b, tb] : targetsByKind) {
                if (a >= b || ta.size() != 1 || tb.size() != 1) continue;
                const int gap = std::abs(ta[0].first - tb[0].first) + std::abs(ta[0].second - tb[0].second);
                candidates.push_back({gap, a, b});
            }
        }
        std::sort(candidates.begin(), candidates.end());
        for (const auto& [gap, a, b] : candidates) {
            if (partner.count(a) || partner.count(b)) continue;
            partner[a] = b;
            partner[b] = a;
        }
    }
    std::map<std::uint8_t, bool> placed;
    for (const auto& [code, cells] : atomsByKind) {
        if (placed[code]) continue;
        placed[code] = true;
        groupKinds.push_back({code});
        const auto it = partner.find(code);
        if (it != partner.end()) {
            groupKinds.back().push_back(it->second);
            placed[it->second] = true;
        }
    }
    for (const auto& kinds : groupKinds) {
        AtomGroup group;
        group.FirstKind = pb.KindCount;
        group.KindCount = static_cast<int>(kinds.size());
        group.First = pb.AtomCount;
        group.TargetFirst = pb.TargetsPerPlacement;
        for (std::uint8_t code : kinds) {
            const auto& cells = atomsByKind[code];
            pb.KindCode.push_back(code);
            pb.KindFirst.push_back(pb.AtomCount);
            pb.KindSize.push_back(static_cast<int>(cells.size()));
            for (std::uint8_t cell : cells) {
                if (pb.AtomCount >= kMaxAtoms) {
                    pb.Feasible = false;
                    break;
                }
                pb.AtomKind[pb.AtomCount] = static_cast<std::uint8_t>(pb.KindCount);
                pb.AtomGroupOf[pb.AtomCount] = static_cast<std::uint8_t>(pb.Groups.size());
                pb.StartCell[pb.AtomCount++] = cell;
            }
            const auto it = targetsByKind.find(code);
            const int n = it == targetsByKind.end() ? 0 : static_cast<int>(it->second.size());
            pb.TargetFirst.push_back(pb.TargetsPerPlacement);
            pb.TargetCount.push_back(n);
            pb.TargetsPerPlacement += n;
            if (n > static_cast<int>(cells.size())) pb.Feasible = false;
            if (n != static_cast<int>(cells.size())) pb.ExactAtoms = false;
            ++pb.KindCount;
        }
        group.Size = pb.AtomCount - group.First;
        group.TargetCount = pb.TargetsPerPlacement - group.TargetFirst;
        group.Pair = exact && group.Size == 2 && group.TargetCount == 2;
        pb.Groups.push_back(group);
    }
    for (const auto& [code, cells] : targetsByKind) {
        if (!atomsByKind.count(code)) pb.Feasible = false;
    }
    ComputeDistances(pb);
    pb.FloorIndex.fill(255);
    for (int cell = 0; cell < kCells; ++cell) {
        if (pb.Wall[cell]) continue;
        pb.FloorIndex[cell] = static_cast<std::uint8_t>(pb.FloorCount++);
        pb.FloorCell.push_back(static_cast<std::uint8_t>(cell));
    }
    pb.NearerStops.assign(static_cast<std::size_t>(kCells) * kCells, 0);
    pb.KeptStops.assign(static_cast<std::size_t>(kCells) * kCells, 0);
    for (int t = 0; t < kCells; ++t) {
        if (pb.Wall[static_cast<std::size_t>(t)]) continue;
        for (int a = 0; a < kCells; ++a) {
            if (pb.Wall[static_cast<std::size_t>(a)]) continue;
            const int here = pb.Distance(t, a);
            RaySet nearer = 0, kept = 0;
            for (int dir = 0; dir < 4; ++dir) {
                for (int n = a + kDelta[static_cast<std::size_t>(dir)];
                     n >= 0 && n < kCells && !pb.Wall[static_cast<std::size_t>(n)];
                     n += kDelta[static_cast<std::size_t>(dir)]) {
                    const RaySet bit = RaySet{1} << (16 * dir + RayBit(dir, n));
                    if (pb.Distance(t, n) < here) nearer |= bit;
                    if (pb.Distance(t, n) <= here) kept |= bit;
                }
            }
            pb.NearerStops[static_cast<std::size_t>(t) * kCells + static_cast<std::size_t>(a)] = nearer;
            pb.KeptStops[static_cast<std::size_t>(t) * kCells + static_cast<std::size_t>(a)] = kept;
        }
    }
    // A placement puts the molecule's atoms inside the border on cells that some atom of the
    // right kind can reach at all, and its wall cells on walls.
    if (pb.Feasible && molBottom >= 0) {
        for (int dr = 2 - molTop; molBottom + dr <= s.BoardRows - 1; ++dr) {
            for (int dc = 2 - molLeft; molRight + dc <= s.BoardWidth - 1; ++dc) {
                std::vector<std::uint8_t> cells;
                bool ok = true;
                for (const auto& [r, c] : wallsWanted) {
                    if (game::BoardCell(s, r + dr, c + dc) != game::kWall) ok = false;
                }
                for (int k = 0; k < pb.KindCount && ok; ++k) {
                    const auto it = targetsByKind.find(pb.KindCode[static_cast<std::size_t>(k)]);
                    if (it == targetsByKind.end()) continue;
                    for (const auto& [r, c] : it->second) {
                        const int cell = CellOf(r + dr, c + dc);
                        bool reachable = false;
                        for (int i = 0;
                             i < pb.KindSize[static_cast<std::size_t>(k)] && !pb.Wall[static_cast<std::size_t>(cell)];
                             ++i) {
                            const int a =
                                pb.StartCell[static_cast<std::size_t>(pb.KindFirst[static_cast<std::size_t>(k)] + i)];
                            if (pb.Distance(cell, a) < kUnreachable) reachable = true;
                        }
                        if (!reachable) {
                            ok = false;
                            break;
                        }
                        cells.push_back(static_cast<std::uint8_t>(cell));
                    }
                }
                if (ok) {
                    pb.Targets.insert(pb.Targets.end(), cells.begin(), cells.end());
                    ++pb.PlacementCount;
                }
            }
        }
    }
    std::mt19937_64 rng(0x5eed1e55u);
    for (auto& row : pb.Zobrist) {
        for (auto& v : row) v = rng();
    }
    return pb;
}

// The goal test is the game's own: the atoms are written into a copy of the start state and the
// game's molecule match decides.
bool IsGoal(const Problem& pb, const std::uint8_t* cells) {
    game::GameState s = pb.Start;
    for (int i = 0; i < pb.AtomCount; ++i) {
        const int cell = pb.StartCell[static_cast<std::size_t>(i)];
        s.Board[static_cast<std::size_t>(RowOf(cell))][static_cast<std::size_t>(ColOf(cell))] = game::kFloor;
    }
    for (int i = 0; i < pb.AtomCount; ++i) {
        const int cell = cells[i];
        s.Board[static_cast<std::size_t>(RowOf(cell))][static_cast<std::size_t>(ColOf(cell))] =
            pb.KindCode[pb.AtomKind[static_cast<std::size_t>(i)]];
    }
    return game::MatchMolecule(s).Complete();
}

}  // namespace velmor::solver
