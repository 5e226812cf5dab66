// The closed forms of the cheapest assignments that the search uses for kinds of three and four
// atoms, against trying every ordering.
#include <gtest/gtest.h>

#include <random>

#include "solver/assignment.h"

namespace velmor::solver {
namespace {

// Distances as the search meets them: small counts of moves, ties, and the cost of a target
// that an atom cannot reach at all.
CostMatrix RandomDistances(std::mt19937& rng, int n) {
    std::uniform_int_distribution<int> pick(0, 12);
    CostMatrix d{};
    for (int a = 0; a < n; ++a) {
        for (int t = 0; t < n; ++t) {
            const int v = pick(rng);
            d[a][t] = v == 12 ? 256 : v;
        }
    }
    return d;
}

template <int N>
void ExpectSameAsEveryOrdering(int (*closed)(const CostMatrix&, CostMatrix&), unsigned seed) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 5000; ++round) {
        const CostMatrix d = RandomDistances(rng, N);
        CostMatrix want{}, got{};
        const int wantOpt = CheapestWithEach<N>(d, want);
        const int gotOpt = closed(d, got);
        ASSERT_EQ(gotOpt, wantOpt) << "round " << round;
        for (int a = 0; a < N; ++a) {
            for (int t = 0; t < N; ++t)
                ASSERT_EQ(got[a][t], want[a][t]) << "round " << round << ", atom " << a << ", target " << t;
        }
    }
}

TEST(Assignment, ClosedFormsAgreeWithEveryOrdering) {
    ExpectSameAsEveryOrdering<3>(CheapestWithEachOfThree, 31);
    ExpectSameAsEveryOrdering<4>(CheapestWithEachOfFour, 41);
}

// A case worked by hand: atom 0 is cheapest on target 1, and putting it on target 0 instead
// costs the others three moves more.
TEST(Assignment, CheapestWithEachTargetOfFour) {
    CostMatrix d{};
    const int rows[4][4] = {{2, 0, 5, 5}, {0, 3, 5, 5}, {5, 5, 1, 4}, {5, 5, 4, 1}};
    for (int a = 0; a < 4; ++a) {
        for (int t = 0; t < 4; ++t) d[a][t] = rows[a][t];
    }
    CostMatrix best{};
    EXPECT_EQ(CheapestWithEachOfFour(d, best), 2);
    EXPECT_EQ(best[0][1], 2);
    EXPECT_EQ(best[0][0], 2 + 3 + 1 + 1);  // atom 1 then takes target 1
    EXPECT_EQ(best[2][3], 0 + 0 + 4 + 4);  // atoms 2 and 3 swapped
    EXPECT_EQ(best[0][2], 5 + 0 + 5 + 1);  // atom 1 on target 0, atom 2 on 1, atom 3 on 3
}

}  // namespace
}  // namespace velmor::solver
