// The optimal solver: IDA* with a transposition table (or A*) over slide moves.
#include "tools/solver/solver.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <tuple>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <unordered_map>

#include "game/match.h"

namespace velmor::tools {
namespace {

using game::GameState;

// Cells are one byte: row * 16 + column, both from 0, so a board of 16 x 16 fits in 256 cells
// and a step in a direction is a fixed offset.
constexpr int kStride = 16;
constexpr int kCells = 256;
constexpr int kMaxAtoms = 40;
constexpr int kInfinity = 1000;
// The cell steps of the four directions, in the order of game::kDirections.
constexpr std::array<int, 4> kDelta = {-kStride, kStride, -1, 1};

constexpr int CellOf(int row, int col) { return (row - 1) * kStride + (col - 1); }
constexpr game::CellPos PosOf(int cell) { return {cell / kStride + 1, cell % kStride + 1}; }

// Everything about a level that does not change during the search.
struct Problem {
    GameState Start;
    std::array<std::uint8_t, kCells> Wall{};  // 1 for walls and everything outside the board
    int AtomCount = 0;
    int KindCount = 0;
    std::vector<std::uint8_t> KindCode;
    std::vector<int> KindFirst;   // atoms of kind k are AtomPos[KindFirst[k] .. + KindSize[k]]
    std::vector<int> KindSize;
    std::array<std::uint8_t, kMaxAtoms> StartPos{};
    std::array<std::uint8_t, kMaxAtoms> AtomKind{};
    // Target cells: for placement p and kind k, TargetCount[k] cells from
    // Targets[p * TargetsPerPlacement + TargetFirst[k]].
    int PlacementCount = 0;
    int TargetsPerPlacement = 0;
    std::vector<int> TargetFirst;
    std::vector<int> TargetCount;
    std::vector<std::uint8_t> Targets;
    // Dist[t * 256 + a]: the least number of moves from cell a to cell t for an atom that could
    // stop anywhere, with walls as the only obstacles. Never more than the true cost.
    std::vector<std::uint8_t> Dist;
    std::array<std::array<std::uint64_t, kCells>, kMaxAtoms> Zobrist{};
    bool Feasible = true;  // false when some molecule kind is missing from the board
};

void ComputeDistances(Problem& pb) {
    pb.Dist.assign(static_cast<std::size_t>(kCells) * kCells, 255);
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
                    if (d[n] == 255) {
                        d[n] = static_cast<std::uint8_t>(d[c] + 1);
                        queue.push_back(n);
                    }
                }
            }
        }
    }
}

Problem Prepare(const game::LevelLayout& level) {
    Problem pb;
    pb.Start = StateOfLevel(level);
    const GameState& s = pb.Start;
    pb.Wall.fill(1);
    std::map<std::uint8_t, std::vector<std::uint8_t>> atomsByKind;
    for (int r = 1; r <= s.BoardRows && r <= kStride; ++r) {
        for (int c = 1; c <= s.BoardWidth && c <= kStride; ++c) {
            const std::uint8_t code = game::BoardCell(s, r, c);
            if (code == game::kWall) continue;
            pb.Wall[static_cast<std::size_t>(CellOf(r, c))] = 0;
            if (game::IsAtom(code)) atomsByKind[code].push_back(static_cast<std::uint8_t>(CellOf(r, c)));
        }
    }
    std::map<std::uint8_t, std::vector<std::pair<int, int>>> targetsByKind;
    int molTop = 100, molLeft = 100, molBottom = -1, molRight = -1;
    for (int r = 1; r <= s.MoleculeRows; ++r) {
        for (int c = 1; c <= s.MoleculeWidth; ++c) {
            const std::uint8_t code = game::MoleculeCell(s, r, c);
            if (code == game::kFloor) continue;
            targetsByKind[code].push_back({r, c});
            molTop = std::min(molTop, r);
            molLeft = std::min(molLeft, c);
            molBottom = std::max(molBottom, r);
            molRight = std::max(molRight, c);
        }
    }
    // Kinds on the board that the molecule does not ask for still move and block; they get
    // no targets.
    for (const auto& [code, cells] : atomsByKind) {
        pb.KindCode.push_back(code);
        pb.KindFirst.push_back(pb.AtomCount);
        pb.KindSize.push_back(static_cast<int>(cells.size()));
        for (std::uint8_t cell : cells) {
            if (pb.AtomCount >= kMaxAtoms) {
                pb.Feasible = false;
                break;
            }
            pb.AtomKind[static_cast<std::size_t>(pb.AtomCount)] = static_cast<std::uint8_t>(pb.KindCode.size() - 1);
            pb.StartPos[static_cast<std::size_t>(pb.AtomCount++)] = cell;
        }
    }
    pb.KindCount = static_cast<int>(pb.KindCode.size());
    pb.TargetFirst.assign(static_cast<std::size_t>(pb.KindCount), 0);
    pb.TargetCount.assign(static_cast<std::size_t>(pb.KindCount), 0);
    for (int k = 0; k < pb.KindCount; ++k) {
        pb.TargetFirst[static_cast<std::size_t>(k)] = pb.TargetsPerPlacement;
        const auto it = targetsByKind.find(pb.KindCode[static_cast<std::size_t>(k)]);
        const int n = it == targetsByKind.end() ? 0 : static_cast<int>(it->second.size());
        pb.TargetCount[static_cast<std::size_t>(k)] = n;
        pb.TargetsPerPlacement += n;
        if (n > pb.KindSize[static_cast<std::size_t>(k)]) pb.Feasible = false;
    }
    for (const auto& [code, cells] : targetsByKind) {
        if (!atomsByKind.count(code)) pb.Feasible = false;
    }
    ComputeDistances(pb);
    // A placement puts the molecule's atoms inside the border on cells that are not walls and
    // that an atom can reach at all.
    if (pb.Feasible && molBottom >= 0) {
        for (int dr = 2 - molTop; molBottom + dr <= s.BoardRows - 1; ++dr) {
            for (int dc = 2 - molLeft; molRight + dc <= s.BoardWidth - 1; ++dc) {
                std::vector<std::uint8_t> cells;
                bool ok = true;
                for (int k = 0; k < pb.KindCount && ok; ++k) {
                    const auto it = targetsByKind.find(pb.KindCode[static_cast<std::size_t>(k)]);
                    if (it == targetsByKind.end()) continue;
                    for (const auto& [r, c] : it->second) {
                        const int cell = CellOf(r + dr, c + dc);
                        if (pb.Wall[static_cast<std::size_t>(cell)]) {
                            ok = false;
                            break;
                        }
                        // Some atom of the kind must be able to get there.
                        bool reachable = false;
                        for (int i = 0; i < pb.KindSize[static_cast<std::size_t>(k)]; ++i) {
                            const int a = pb.StartPos[static_cast<std::size_t>(pb.KindFirst[static_cast<std::size_t>(k)] + i)];
                            if (pb.Dist[static_cast<std::size_t>(cell) * kCells + static_cast<std::size_t>(a)] != 255) reachable = true;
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

constexpr std::array<std::uint8_t, 256> kBitCount = [] {
    std::array<std::uint8_t, 256> counts{};
    for (int i = 1; i < 256; ++i) counts[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(counts[static_cast<std::size_t>(i / 2)] + (i & 1));
    return counts;
}();

// The cheapest assignment of a kind's targets to distinct atoms of the kind, in moves of the
// relaxed distance. Exact for up to eight atoms; beyond that the sum of each target's nearest
// atom, which is never more than the exact cost.
int KindCost(const Problem& pb, const std::uint8_t* targets, int targetCount, const std::uint8_t* atoms, int atomCount) {
    if (targetCount == 0) return 0;
    const std::uint8_t* dist = pb.Dist.data();
    if (targetCount == 1 && atomCount == 1) {
        const int d = dist[targets[0] * kCells + atoms[0]];
        return d == 255 ? kInfinity : d;
    }
    if (targetCount == 2 && atomCount == 2) {
        const int a = dist[targets[0] * kCells + atoms[0]] + dist[targets[1] * kCells + atoms[1]];
        const int b = dist[targets[0] * kCells + atoms[1]] + dist[targets[1] * kCells + atoms[0]];
        const int best = std::min(a, b);
        return best >= 255 ? kInfinity : best;
    }
    if (atomCount > 8) {
        int sum = 0;
        for (int t = 0; t < targetCount; ++t) {
            int best = 255;
            for (int a = 0; a < atomCount; ++a) best = std::min<int>(best, dist[targets[t] * kCells + atoms[a]]);
            if (best == 255) return kInfinity;
            sum += best;
        }
        return sum;
    }
    std::array<int, 256> dp;
    const int full = 1 << atomCount;
    std::fill(dp.begin(), dp.begin() + full, kInfinity);
    dp[0] = 0;
    int best = kInfinity;
    for (int mask = 0; mask < full; ++mask) {
        const int used = kBitCount[static_cast<std::size_t>(mask)];
        if (dp[static_cast<std::size_t>(mask)] >= kInfinity) continue;
        if (used == targetCount) {
            best = std::min(best, dp[static_cast<std::size_t>(mask)]);
            continue;
        }
        const std::uint8_t* row = dist + targets[used] * kCells;
        for (int a = 0; a < atomCount; ++a) {
            if (mask & (1 << a)) continue;
            const int d = row[atoms[a]];
            if (d == 255) continue;
            const int next = mask | (1 << a);
            dp[static_cast<std::size_t>(next)] = std::min(dp[static_cast<std::size_t>(next)], dp[static_cast<std::size_t>(mask)] + d);
        }
    }
    return best;
}

// The search's view of one position: atom cells grouped by kind and sorted within each kind,
// the occupancy of every cell and the position's hash.
struct Position {
    std::array<std::uint8_t, kMaxAtoms> Pos{};
    std::array<std::uint8_t, kCells> Occupied{};
    std::uint64_t Hash = 0;
};

Position StartPosition(const Problem& pb) {
    Position p;
    p.Pos = pb.StartPos;
    p.Occupied = pb.Wall;
    for (int i = 0; i < pb.AtomCount; ++i) {
        p.Occupied[p.Pos[static_cast<std::size_t>(i)]] = 1;
        p.Hash ^= pb.Zobrist[pb.AtomKind[static_cast<std::size_t>(i)]][p.Pos[static_cast<std::size_t>(i)]];
    }
    return p;
}

// The search's positions as a board for the game's slide: cells by their packed number, the
// neighbour in a direction a fixed offset away, walls and atoms as the only obstacles.
struct PackedBoard {
    using Cell = int;
    const Position& P;

    int Neighbour(int cell, game::Direction dir) const { return cell + kDelta[static_cast<std::size_t>(dir)]; }
    bool IsOpen(int cell) const { return P.Occupied[static_cast<std::size_t>(cell)] == 0; }
};

// Where the atom at `from` stops when sent in direction `dir`, an index into game::kDirections.
inline int SlideEnd(const Position& p, int from, int dir) {
    return game::Slide(PackedBoard{p}, from, game::kDirections[static_cast<std::size_t>(dir)]).Stop;
}

// Moves atom i to `to`, keeping its kind's cells sorted. Returns the atom's new index.
int MoveAtom(const Problem& pb, Position& p, int i, int to) {
    const int kind = pb.AtomKind[static_cast<std::size_t>(i)];
    const int from = p.Pos[static_cast<std::size_t>(i)];
    p.Occupied[static_cast<std::size_t>(from)] = 0;
    p.Occupied[static_cast<std::size_t>(to)] = 1;
    p.Hash ^= pb.Zobrist[static_cast<std::size_t>(kind)][static_cast<std::size_t>(from)] ^
              pb.Zobrist[static_cast<std::size_t>(kind)][static_cast<std::size_t>(to)];
    p.Pos[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(to);
    const int first = pb.KindFirst[static_cast<std::size_t>(kind)];
    const int last = first + pb.KindSize[static_cast<std::size_t>(kind)] - 1;
    while (i > first && p.Pos[static_cast<std::size_t>(i - 1)] > p.Pos[static_cast<std::size_t>(i)]) {
        std::swap(p.Pos[static_cast<std::size_t>(i - 1)], p.Pos[static_cast<std::size_t>(i)]);
        --i;
    }
    while (i < last && p.Pos[static_cast<std::size_t>(i + 1)] < p.Pos[static_cast<std::size_t>(i)]) {
        std::swap(p.Pos[static_cast<std::size_t>(i + 1)], p.Pos[static_cast<std::size_t>(i)]);
        ++i;
    }
    return i;
}

int CostOf(const Problem& pb, const Position& p, int placement, int kind) {
    return KindCost(pb,
                    &pb.Targets[static_cast<std::size_t>(placement * pb.TargetsPerPlacement + pb.TargetFirst[static_cast<std::size_t>(kind)])],
                    pb.TargetCount[static_cast<std::size_t>(kind)], &p.Pos[static_cast<std::size_t>(pb.KindFirst[static_cast<std::size_t>(kind)])],
                    pb.KindSize[static_cast<std::size_t>(kind)]);
}

int Heuristic(const Problem& pb, const Position& p) {
    int best = kInfinity;
    for (int pl = 0; pl < pb.PlacementCount; ++pl) {
        int sum = 0;
        for (int k = 0; k < pb.KindCount && sum < best; ++k) sum += CostOf(pb, p, pl, k);
        best = std::min(best, sum);
    }
    return best;
}

// The goal test is the game's own: the atoms are written into a copy of the start state and
// the game's molecule match decides.
bool IsGoal(const Problem& pb, const Position& p) {
    GameState s = pb.Start;
    for (int i = 0; i < pb.AtomCount; ++i) {
        const int cell = pb.StartPos[static_cast<std::size_t>(i)];
        s.Board[static_cast<std::size_t>(cell / kStride + 1)][static_cast<std::size_t>(cell % kStride + 1)] = game::kFloor;
    }
    for (int i = 0; i < pb.AtomCount; ++i) {
        const int cell = p.Pos[static_cast<std::size_t>(i)];
        s.Board[static_cast<std::size_t>(cell / kStride + 1)][static_cast<std::size_t>(cell % kStride + 1)] =
            pb.KindCode[pb.AtomKind[static_cast<std::size_t>(i)]];
    }
    return game::MatchMolecule(s).Complete();
}

game::Move MoveOf(int cell, int dir) { return game::Move{PosOf(cell), game::kDirections[static_cast<std::size_t>(dir)]}; }

// IDA*: depth-first searches with a rising bound on moves made plus the lower bound. The
// transposition table remembers for each position the best lower bound on its remaining moves
// that a finished search below it has proven, so that no position is searched twice within a
// round and later rounds start from the stronger bound.
class IdaSearch {
public:
    IdaSearch(const Problem& pb, const SolveOptions& options) : pb_(pb), options_(options) {
        ResizeTable(std::min(options.TableBits, kFirstTableBits));
        const std::size_t placements = static_cast<std::size_t>(pb.PlacementCount);
        costs_.assign(placements * static_cast<std::size_t>(pb.KindCount), 0);
        totals_.assign(placements, 0);
    }

    SolveResult Run() {
        SolveResult result;
        Position p = StartPosition(pb_);
        for (int pl = 0; pl < pb_.PlacementCount; ++pl) {
            for (int k = 0; k < pb_.KindCount; ++k) {
                const int c = std::min(CostOf(pb_, p, pl, k), kInfinity);
                costs_[static_cast<std::size_t>(pl * pb_.KindCount + k)] = static_cast<std::uint16_t>(c);
                totals_[static_cast<std::size_t>(pl)] += c;
            }
        }
        int h0 = pb_.PlacementCount == 0 ? kInfinity : *std::min_element(totals_.begin(), totals_.end());
        if (!pb_.Feasible || h0 >= kInfinity) {
            result.Status = SolveStatus::Unsolvable;
            return result;
        }
        bound_ = h0;
        actives_.assign(static_cast<std::size_t>(options_.MaxMoves + 2), {});
        saved_.assign(static_cast<std::size_t>(options_.MaxMoves + 2), {});
        while (true) {
            result.LowerBound = bound_;
            if (bound_ > options_.MaxMoves) {
                result.Status = SolveStatus::GaveUp;
                break;
            }
            path_.clear();
            auto& root = actives_[0];
            root.clear();
            for (int pl = 0; pl < pb_.PlacementCount; ++pl) {
                if (totals_[static_cast<std::size_t>(pl)] <= bound_) root.push_back(static_cast<std::uint16_t>(pl));
            }
            const int found = Search(p, 0, h0);
            if (found == kFound) {
                result.Status = SolveStatus::Solved;
                result.Moves = path_;
                result.LowerBound = static_cast<int>(path_.size());
                break;
            }
            if (found == kLimit) {
                result.Status = SolveStatus::GaveUp;
                break;
            }
            if (found >= kInfinity) {
                result.Status = SolveStatus::Unsolvable;
                break;
            }
            // The search proved that no solution is shorter than `found` moves.
            bound_ = found;
            h0 = found;
        }
        result.Nodes = nodes_;
        return result;
    }

private:
    // The table starts small, so that the many easy levels do not pay for clearing a large
    // one, and grows as the search grows. Its entries are only remembered bounds, so starting a
    // larger table empty, even in the middle of a round, loses nothing but time.
    static constexpr int kFirstTableBits = 16;

    void ResizeTable(int bits) {
        table_.reset(static_cast<Entry*>(std::calloc(std::size_t{1} << bits, sizeof(Entry))));
        if (!table_) throw std::bad_alloc();
        tableBits_ = bits;
        mask_ = (std::uint64_t{1} << bits) - 1;
    }

    void GrowTableIfFull() {
        int bits = tableBits_;
        while (bits < options_.TableBits && (std::uint64_t{1} << bits) < 16 * nodes_) ++bits;
        if (bits > tableBits_) ResizeTable(bits);
    }

    static constexpr int kFound = -1;
    static constexpr int kLimit = -2;

    // One table entry is eight bytes, so that more of the table stays in the caches: the high
    // 48 bits of the position's hash and, in the low 16 bits, the proven bound (no solution from
    // this position takes fewer moves).
    struct Entry {
        std::uint64_t Packed = 0;
    };

    int KnownBound(std::uint64_t hash) const {
        const std::uint64_t packed = table_[hash & mask_].Packed;
        return ((packed ^ hash) >> 16) == 0 ? static_cast<int>(packed & 0xFFFF) : 0;
    }

    void StoreBound(std::uint64_t hash, int bound) {
        table_[hash & mask_].Packed = (hash & ~std::uint64_t{0xFFFF}) | static_cast<std::uint64_t>(std::min(bound, kInfinity));
    }

    // Returns kFound (path_ holds the moves), kLimit, or a proven lower bound on the moves
    // still needed from this position, larger than the round's bound allows.
    int Search(Position& p, int g, int h) {
        ++nodes_;
        if (options_.NodeLimit != 0 && nodes_ > options_.NodeLimit) return kLimit;
        if (nodes_ >= growAt_) {
            GrowTableIfFull();
            growAt_ = 4 * nodes_;
        }
        if (h == 0 && IsGoal(pb_, p)) return kFound;
        h = std::max(h, KnownBound(p.Hash));
        if (g + h > bound_) return h;
        // While this position is being searched, meeting it again deeper down is a detour.
        StoreBound(p.Hash, bound_ - g + 1);

        const auto& active = actives_[static_cast<std::size_t>(g)];
        auto& childActive = actives_[static_cast<std::size_t>(g + 1)];
        auto& saved = saved_[static_cast<std::size_t>(g)];
        const int budget = bound_ - g - 1;
        int best = kInfinity;

        // All moves first, with their positions' table entries fetched ahead: the table is far
        // larger than the caches and waiting for it one child at a time costs most of the time.
        struct Child {
            std::uint8_t Atom, Dir, To;
            std::uint64_t Hash;
        };
        std::array<Child, kMaxAtoms * 4> children;
        int childCount = 0;
        for (int i = 0; i < pb_.AtomCount; ++i) {
            const int from = p.Pos[static_cast<std::size_t>(i)];
            const int kind = pb_.AtomKind[static_cast<std::size_t>(i)];
            for (int dir = 0; dir < 4; ++dir) {
                const int to = SlideEnd(p, from, dir);
                if (to == from) continue;
                const std::uint64_t childHash = p.Hash ^ pb_.Zobrist[static_cast<std::size_t>(kind)][static_cast<std::size_t>(from)] ^
                                                pb_.Zobrist[static_cast<std::size_t>(kind)][static_cast<std::size_t>(to)];
                __builtin_prefetch(&table_[childHash & mask_]);
                children[static_cast<std::size_t>(childCount++)] =
                    Child{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(dir), static_cast<std::uint8_t>(to), childHash};
            }
        }
        for (int ci = 0; ci < childCount; ++ci) {
            const Child& child = children[static_cast<std::size_t>(ci)];
            const int known = KnownBound(child.Hash);
            if (g + 1 + known > bound_) {
                best = std::min(best, 1 + known);
                continue;
            }
            const int i = child.Atom;
            const int to = child.To;
            const int from = p.Pos[static_cast<std::size_t>(i)];
            const int kind = pb_.AtomKind[static_cast<std::size_t>(i)];
            const std::array<std::uint8_t, kMaxAtoms> before = p.Pos;
            const std::uint64_t hashBefore = p.Hash;
            MoveAtom(pb_, p, i, to);
            const int targetCount = pb_.TargetCount[static_cast<std::size_t>(kind)];
            const int targetFirst = pb_.TargetFirst[static_cast<std::size_t>(kind)];
            const std::uint8_t* distFrom = &pb_.Dist[static_cast<std::size_t>(from)];
            const std::uint8_t* distTo = &pb_.Dist[static_cast<std::size_t>(to)];
            // Only the moved kind's costs change; placements that can no longer be finished
            // within the bound are dropped for the whole subtree.
            childActive.clear();
            saved.clear();
            int childH = kInfinity;
            int lowest = kInfinity;
            for (std::uint16_t pl : active) {
                const std::size_t slot = static_cast<std::size_t>(pl) * static_cast<std::size_t>(pb_.KindCount) + static_cast<std::size_t>(kind);
                const int old = costs_[slot];
                // The cost can only change when the moved atom's distance to one of the kind's
                // targets changed; most slides leave it as it was.
                const std::uint8_t* targets = &pb_.Targets[static_cast<std::size_t>(pl * pb_.TargetsPerPlacement + targetFirst)];
                bool changed = false;
                for (int t = 0; t < targetCount && !changed; ++t) {
                    const std::size_t row = static_cast<std::size_t>(targets[t]) * kCells;
                    changed = distFrom[row] != distTo[row];
                }
                const int now = changed ? std::min(CostOf(pb_, p, pl, kind), kInfinity) : old;
                saved.push_back(static_cast<std::uint16_t>(old));
                costs_[slot] = static_cast<std::uint16_t>(now);
                int& total = totals_[pl];
                total += now - old;
                lowest = std::min(lowest, total);
                if (total <= budget) {
                    childActive.push_back(pl);
                    childH = std::min(childH, total);
                }
            }
            int result = 0;
            if (!childActive.empty()) {
                path_.push_back(MoveOf(from, child.Dir));
                result = Search(p, g + 1, std::max(childH, known));
                if (result != kFound) path_.pop_back();
            } else {
                // Placements dropped earlier cost more than the bound left at this depth.
                result = std::max(known, std::min(lowest, bound_ - g));
            }
            std::size_t idx = 0;
            for (std::uint16_t pl : active) {
                const std::size_t slot = static_cast<std::size_t>(pl) * static_cast<std::size_t>(pb_.KindCount) + static_cast<std::size_t>(kind);
                totals_[pl] += saved[idx] - costs_[slot];
                costs_[slot] = saved[idx];
                ++idx;
            }
            p.Occupied[static_cast<std::size_t>(to)] = 0;
            p.Occupied[static_cast<std::size_t>(from)] = 1;
            p.Pos = before;
            p.Hash = hashBefore;
            if (result == kFound || result == kLimit) return result;
            best = std::min(best, 1 + result);
        }
        StoreBound(p.Hash, best);
        return best;
    }

    const Problem& pb_;
    const SolveOptions& options_;
    struct FreeTable {
        void operator()(Entry* table) const { std::free(table); }
    };
    std::unique_ptr<Entry[], FreeTable> table_;
    int tableBits_ = 0;
    std::uint64_t growAt_ = std::uint64_t{1} << 14;
    std::uint64_t mask_ = 0;
    std::vector<std::uint16_t> costs_;
    std::vector<int> totals_;
    std::vector<std::vector<std::uint16_t>> actives_;
    std::vector<std::vector<std::uint16_t>> saved_;
    std::vector<game::Move> path_;
    int bound_ = 0;
    std::uint64_t nodes_ = 0;
};

// A*: best-first on moves made plus the lower bound, with every position kept.
SolveResult RunAStar(const Problem& pb, const SolveOptions& options) {
    SolveResult result;
    struct Node {
        std::array<std::uint8_t, kMaxAtoms> Pos;
        int G;
        int Parent;
        game::Move Move;
    };
    std::vector<Node> nodes;
    std::unordered_map<std::uint64_t, int> bestG;
    using Item = std::tuple<int, int, int>;  // f, -g, node index
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    Position start = StartPosition(pb);
    const int h0 = pb.Feasible ? Heuristic(pb, start) : kInfinity;
    if (h0 >= kInfinity) {
        result.Status = SolveStatus::Unsolvable;
        return result;
    }
    nodes.push_back({start.Pos, 0, -1, {}});
    bestG[start.Hash] = 0;
    open.push({h0, 0, 0});
    while (!open.empty()) {
        const auto [f, negG, index] = open.top();
        open.pop();
        const Node node = nodes[static_cast<std::size_t>(index)];
        result.LowerBound = f;
        if (f > options.MaxMoves) break;
        Position p;
        p.Pos = node.Pos;
        p.Occupied = pb.Wall;
        for (int i = 0; i < pb.AtomCount; ++i) {
            p.Occupied[p.Pos[static_cast<std::size_t>(i)]] = 1;
            p.Hash ^= pb.Zobrist[pb.AtomKind[static_cast<std::size_t>(i)]][p.Pos[static_cast<std::size_t>(i)]];
        }
        if (bestG[p.Hash] < node.G) continue;
        ++result.Nodes;
        if (options.NodeLimit != 0 && result.Nodes > options.NodeLimit) return result;
        if (f == node.G && IsGoal(pb, p)) {
            for (int at = index; nodes[static_cast<std::size_t>(at)].Parent >= 0; at = nodes[static_cast<std::size_t>(at)].Parent) {
                result.Moves.push_back(nodes[static_cast<std::size_t>(at)].Move);
            }
            std::reverse(result.Moves.begin(), result.Moves.end());
            result.Status = SolveStatus::Solved;
            return result;
        }
        for (int i = 0; i < pb.AtomCount; ++i) {
            const int from = p.Pos[static_cast<std::size_t>(i)];
            for (int dir = 0; dir < 4; ++dir) {
                const int to = SlideEnd(p, from, dir);
                if (to == from) continue;
                Position child = p;
                MoveAtom(pb, child, i, to);
                const int g = node.G + 1;
                const auto it = bestG.find(child.Hash);
                if (it != bestG.end() && it->second <= g) continue;
                bestG[child.Hash] = g;
                const int h = Heuristic(pb, child);
                if (h >= kInfinity) continue;
                nodes.push_back({child.Pos, g, index, MoveOf(from, dir)});
                open.push({g + h, -g, static_cast<int>(nodes.size() - 1)});
            }
        }
    }
    if (open.empty()) result.Status = SolveStatus::Unsolvable;
    return result;
}

}  // namespace

GameState StateOfLevel(const game::LevelLayout& level) {
    GameState state;
    game::SetInitialValues(state);
    state.Level = 1;
    game::StoreLevel(state, level);
    return state;
}

SolveResult SolveLevel(const game::LevelLayout& level, const SolveOptions& options) {
    const auto begin = std::chrono::steady_clock::now();
    const Problem pb = Prepare(level);
    SolveResult result;
    if (options.AStar) {
        result = RunAStar(pb, options);
    } else {
        IdaSearch search(pb, options);
        result = search.Run();
    }
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return result;
}

}  // namespace velmor::tools
