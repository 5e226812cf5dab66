// Cheapest assignments of a kind's atoms to its targets, with the cheapest one that gives each
// target to each atom: what the search needs to tell which targets an atom may move towards.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace velmor::solver {

// The largest kind whose atoms' relevant targets are worked out; larger kinds have their
// children judged by their whole bound.
inline constexpr int kAssignedKindMax = 6;
using CostMatrix = std::array<std::array<int, kAssignedKindMax>, kAssignedKindMax>;

// The start of a search for the least: more than any cost.
inline constexpr int kNoneYet = std::numeric_limits<int>::max();

constexpr int Factorial(int n) { return n <= 1 ? 1 : n * Factorial(n - 1); }

// Every ordering of N things, worked out when the program is compiled.
template <int N>
inline constexpr std::array<std::array<std::uint8_t, N>, Factorial(N)> kOrderings = [] {
    std::array<std::array<std::uint8_t, N>, Factorial(N)> all{};
    std::array<std::uint8_t, N> p{};
    for (int i = 0; i < N; ++i) p[i] = static_cast<std::uint8_t>(i);
    for (auto& slot : all) {
        slot = p;
        std::next_permutation(p.begin(), p.end());
    }
    return all;
}();

// For N atoms and N targets with distances d[atom][target]: the cheapest assignment, and in
// best[a][t] the cheapest one that gives target t to atom a. Every ordering is tried; the
// search uses the closed forms below for the common kinds of two to four atoms.
template <int N>
int CheapestWithEach(const CostMatrix& d, CostMatrix& best) {
    for (auto& row : best) row.fill(kNoneYet);
    int opt = kNoneYet;
    for (const auto& order : kOrderings<N>) {
        int cost = 0;
        for (int a = 0; a < N; ++a) cost += d[a][order[a]];
        opt = std::min(opt, cost);
        for (int a = 0; a < N; ++a) best[a][order[a]] = std::min(best[a][order[a]], cost);
    }
    return opt;
}

// The cheapest way to give targets c0 and c1 to atoms r0 and r1.
inline int CheapestOfTwo(const CostMatrix& d, int r0, int r1, int c0, int c1) {
    return std::min(d[r0][c0] + d[r1][c1], d[r0][c1] + d[r1][c0]);
}

// The same as CheapestWithEach<3>: giving target t to atom a leaves two atoms for two targets.
inline int CheapestWithEachOfThree(const CostMatrix& d, CostMatrix& best) {
    constexpr int kOthers[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (int a = 0; a < 3; ++a) {
        for (int t = 0; t < 3; ++t) {
            best[a][t] = d[a][t] + CheapestOfTwo(d, kOthers[a][0], kOthers[a][1], kOthers[t][0], kOthers[t][1]);
        }
    }
    return std::min({best[0][0], best[0][1], best[0][2]});
}

// The same as CheapestWithEach<4> from the twelve cheapest ways of giving two targets to atoms 0
// and 1 or to atoms 2 and 3: when atom a takes target t and its partner in those two takes j,
// the other two atoms take the two targets left at their cheapest.
inline int CheapestWithEachOfFour(const CostMatrix& d, CostMatrix& best) {
    // The two targets other than t and j, for t != j.
    constexpr int kRest[4][4][2] = {{{0, 0}, {2, 3}, {1, 3}, {1, 2}},
                                    {{2, 3}, {0, 0}, {0, 3}, {0, 2}},
                                    {{1, 3}, {0, 3}, {0, 0}, {0, 1}},
                                    {{1, 2}, {0, 2}, {0, 1}, {0, 0}}};
    std::array<std::array<int, 4>, 4> low{};   // atoms 0 and 1 on the two targets other than t, j
    std::array<std::array<int, 4>, 4> high{};  // atoms 2 and 3 on them
    for (int t = 0; t < 4; ++t) {
        for (int j = 0; j < 4; ++j) {
            if (t == j) continue;
            low[t][j] = CheapestOfTwo(d, 0, 1, kRest[t][j][0], kRest[t][j][1]);
            high[t][j] = CheapestOfTwo(d, 2, 3, kRest[t][j][0], kRest[t][j][1]);
        }
    }
    for (int t = 0; t < 4; ++t) {
        int b0 = kNoneYet, b1 = kNoneYet, b2 = kNoneYet, b3 = kNoneYet;
        for (int j = 0; j < 4; ++j) {
            if (t == j) continue;
            b0 = std::min(b0, d[1][j] + high[t][j]);
            b1 = std::min(b1, d[0][j] + high[t][j]);
            b2 = std::min(b2, d[3][j] + low[t][j]);
            b3 = std::min(b3, d[2][j] + low[t][j]);
        }
        best[0][t] = d[0][t] + b0;
        best[1][t] = d[1][t] + b1;
        best[2][t] = d[2][t] + b2;
        best[3][t] = d[3][t] + b3;
    }
    return std::min({best[0][0], best[0][1], best[0][2], best[0][3]});
}

}  // namespace velmor::solver
