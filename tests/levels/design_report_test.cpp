// The designer's figures of a level: the plans among its optimal solutions (against a count of
// every optimal solution found by breadth-first search with the game's own rules), the longest
// walk of one atom and the longest turn-taking of two in a solution, and the rules of the last
// ten levels that read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "game/match.h"
#include "game/slide.h"
#include "solver/solver.h"
#include "tests/levels/tiny_levels.h"
#include "tools/solver/design_report.h"
#include "tools/solver/level_check.h"
#include "tools/solver/level_report.h"

namespace velmor::tools {
namespace {

using solver::testing::Layout;
using solver::testing::TinyLevel;

std::vector<game::Move> Moves(const std::vector<std::string>& texts) {
    std::vector<game::Move> moves;
    for (const std::string& t : texts) moves.push_back(*game::ParseMove(t));
    return moves;
}

// One slide of a plan as the test writes it down: the atom's code, where it left and where it
// stopped.
using Slide = std::tuple<std::uint8_t, int, int, int, int>;

// The plans of every optimal solution, each the sorted list of its slides, found by following
// the breadth-first distances down from the start along every move that keeps to them.
std::set<std::vector<Slide>> PlansByBreadthFirst(const game::LevelLayout& level, int& optimum) {
    std::vector<std::string> keys;
    std::vector<int> distance;
    std::set<std::vector<Slide>> plans;
    optimum = -1;
    if (!solver::testing::DistancesToGoal(level, 200000, keys, distance)) return plans;
    std::unordered_map<std::string, int> index;
    for (std::size_t i = 0; i < keys.size(); ++i) index[keys[i]] = distance[i];
    const game::GameState start = solver::StateOfLevel(level);
    optimum = distance[0];
    if (optimum <= 0) return plans;
    std::vector<Slide> path;
    const auto follow = [&](const auto& self, const game::GameState& s, int left) -> void {
        if (left == 0) {
            std::vector<Slide> plan = path;
            std::sort(plan.begin(), plan.end());
            plans.insert(plan);
            return;
        }
        for (int r = 1; r <= s.BoardRows; ++r) {
            for (int c = 1; c <= s.BoardWidth; ++c) {
                for (game::Direction dir : game::kDirections) {
                    const game::SlidePath way = game::TraceSlide(s, {r, c}, dir);
                    game::GameState next = s;
                    if (way.Length == 0 || !game::PlayMove(next, {{r, c}, dir})) continue;
                    if (index.at(solver::testing::BoardKey(next)) != left - 1) continue;
                    path.emplace_back(game::BoardCell(s, r, c), r, c, way.Stop().Row, way.Stop().Col);
                    self(self, next, left - 1);
                    path.pop_back();
                }
            }
        }
    };
    follow(follow, start, optimum);
    return plans;
}

TEST(PlanCount, CountsTheSetsOfSlidesOfHandMadeLevels) {
    struct Case {
        const char* what;
        game::LevelLayout level;
        int plans;
    };
    const std::vector<Case> cases = {
        // The 2 slides right against the 3, or the 3 left against the 2.
        {"either atom slides", Layout({"111111", "120031", "111111"}, {"23"}), 2},
        // The 3 comes under the 2 round the box's corner (left, up); the 2 goes over to the 3 and
        // the 3 comes up under it (right, up) or the 2 comes down onto it (right, down); or the 3
        // goes to the 2's column and the 2 comes down onto it (left, down).
        {"four ways in a box", Layout({"11111", "12001", "10001", "10031", "11111"}, {"2", "3"}), 4},
        // The 2 and the 3 close in on the L from either side, in either order: one plan. Or the
        // L goes to one side first and the far atom follows it: two more.
        {"three in a row", Layout({"11111111111", "12000L00031", "11111111111"}, {"2L3"}), 3},
    };
    for (const Case& c : cases) {
        int optimum = 0;
        const std::set<std::vector<Slide>> expected = PlansByBreadthFirst(c.level, optimum);
        ASSERT_GT(optimum, 0) << c.what;
        EXPECT_EQ(static_cast<int>(expected.size()), c.plans) << c.what << ": the breadth-first count";
        const PlanCount count = CountPlans(c.level, optimum);
        EXPECT_TRUE(count.Counted) << c.what;
        EXPECT_FALSE(count.MoreThanLimit) << c.what;
        EXPECT_EQ(count.Plans, c.plans) << c.what;
    }
}

TEST(PlanCount, AgreesWithBreadthFirstSearchOnRandomLevels) {
    const auto levels = solver::testing::RandomLevels("plans", 3032, 30, 5, 5, 3, 6,
                                                      {{"2L3"}, {"5", "A"}, {"2A", "04"}, {"55", "AA"}, {"555"}});
    int compared = 0;
    int withSeveral = 0;
    for (const TinyLevel& tiny : levels) {
        int optimum = 0;
        const std::set<std::vector<Slide>> expected = PlansByBreadthFirst(tiny.level, optimum);
        if (optimum <= 0) continue;
        const PlanCount count = CountPlans(tiny.level, optimum, PlanCountOptions{1000, 10'000'000});
        ASSERT_TRUE(count.Counted) << tiny.name;
        EXPECT_EQ(count.Plans, static_cast<int>(expected.size())) << tiny.name;
        ++compared;
        withSeveral += expected.size() > 1 ? 1 : 0;
    }
    EXPECT_GT(compared, 10) << "too few random levels are solvable to compare";
    EXPECT_GT(withSeveral, 2) << "too few random levels have more than one plan to compare";
}

TEST(PlanCount, StopsAtItsLimits) {
    const game::LevelLayout corner = Layout({"11111", "12001", "10001", "10031", "11111"}, {"2", "3"});
    // Three plans, and a limit of one: more than the limit.
    const PlanCount beyond = CountPlans(corner, 2, PlanCountOptions{1, 1000});
    EXPECT_TRUE(beyond.Counted);
    EXPECT_TRUE(beyond.MoreThanLimit);
    EXPECT_EQ(beyond.Plans, 1);
    // One position allowed: the count gives up rather than guess.
    const PlanCount early = CountPlans(corner, 2, PlanCountOptions{100, 1});
    EXPECT_FALSE(early.Counted);
}

TEST(SolutionShape, MeasuresWalksAndTurns) {
    // A winding corridor: from the top left, five runs lead to the bottom right, each one slide.
    const game::LevelLayout snake =
        Layout({"1111111", "1200001", "1111101", "1000001", "1011111", "1000031", "1111111"}, {"23"});
    // An open box of four by four, with two atoms in opposite corners.
    const game::LevelLayout box = Layout({"111111", "120001", "100001", "100001", "100031", "111111"}, {"23"});
    struct Case {
        const char* what;
        const game::LevelLayout* level;
        std::vector<std::string> moves;
        int walk;
        int turns;
    };
    const std::vector<Case> cases = {
        {"a walk of four runs home", &snake, {"r2c2R", "r2c6D", "r4c6L", "r4c2D"}, 4, 1},
        // Back up the corridor and down again: the move away breaks the walk in two.
        {"a step away breaks the walk", &snake, {"r2c2R", "r2c6D", "r4c6U", "r2c6D", "r4c6L", "r4c2D"}, 3, 1},
        // The 3 moves between the 2's runs: a walk is one atom's moves on end.
        {"another atom breaks the walk", &snake, {"r2c2R", "r2c6D", "r6c6L", "r4c6L", "r4c2D"}, 2, 3},
        {"five turns of two atoms", &box, {"r2c2R", "r5c5U", "r2c5L", "r3c5U", "r2c2D"}, 1, 5},
        // Two moves of the 2 on end are one turn.
        {"a turn of two moves", &box, {"r2c2R", "r5c5U", "r2c5L", "r2c2D", "r3c5U"}, 2, 4},
    };
    for (const Case& c : cases) {
        const std::optional<SolutionShape> shape = ShapeOfSolution(*c.level, Moves(c.moves));
        ASSERT_TRUE(shape.has_value()) << c.what;
        EXPECT_EQ(shape->LongestSoloWalk, c.walk) << c.what;
        EXPECT_EQ(shape->LongestAlternation, c.turns) << c.what;
    }
    // A third atom ends the turns of the other two: 2 3 2, then the L, then the 2 again.
    const game::LevelLayout three = Layout({"111111", "120001", "100001", "100L01", "100031", "111111"}, {"2L3"});
    const std::optional<SolutionShape> shape =
        ShapeOfSolution(three, Moves({"r2c2R", "r5c5L", "r2c5D", "r4c4U", "r5c5U"}));
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(shape->LongestAlternation, 3);
    // A move of an empty cell, or of an atom that cannot move, is no solution to measure.
    EXPECT_FALSE(ShapeOfSolution(box, Moves({"r3c3R"})).has_value());
    EXPECT_FALSE(ShapeOfSolution(box, Moves({"r2c2U"})).has_value());
}

// The rules of the last ten levels that read the figures, each seen to pass and to fail.
TEST(LastLevelDesign, JudgesEachFigure) {
    const game::LevelLayout layout = Layout({"111111", "120001", "110031", "111111"}, {"23"});
    const auto verdict = [](const LevelReport& level, const std::string& rule) -> const RuleVerdict* {
        for (const RuleVerdict& v : level.Rules) {
            if (v.Rule == rule) return &v;
        }
        return nullptr;
    };
    const auto judged = [&](int moves, std::optional<PlanCount> plans, SolutionShape shape, int placements) {
        LevelReport level;
        level.Number = 40;
        level.Layout = &layout;
        level.Searched = true;
        level.Result.Status = solver::SolveStatus::Solved;
        level.Result.Moves.assign(static_cast<std::size_t>(moves), game::Move{{2, 2}, game::Direction::Right});
        level.Plans = plans;
        level.Shape = shape;
        level.Placements = placements;
        JudgeLastLevelDesign(true, level);
        return level;
    };
    const PlanCount four{true, 4, false, 10};
    const LevelReport good = judged(40, four, SolutionShape{5, 6}, 2);
    for (const char* rule : {"length", "plans", "solo_walk", "alternation", "placements"}) {
        ASSERT_NE(verdict(good, rule), nullptr) << rule;
        EXPECT_TRUE(verdict(good, rule)->Ok) << rule;
        EXPECT_TRUE(verdict(good, rule)->Enforced) << rule;
    }
    struct Case {
        const char* rule;
        LevelReport level;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"length", judged(41, four, SolutionShape{5, 6}, 2), "41 moves"},
        {"plans", judged(40, PlanCount{true, 5, false, 10}, SolutionShape{5, 6}, 2), "5 plans"},
        {"plans", judged(40, PlanCount{true, 100, true, 10}, SolutionShape{5, 6}, 2), "more than 100 plans"},
        {"plans", judged(40, PlanCount{false, 0, false, 11}, SolutionShape{5, 6}, 2), "not counted within 10"},
        {"plans", judged(40, std::nullopt, SolutionShape{5, 6}, 2), "not proven"},
        {"solo_walk", judged(40, four, SolutionShape{6, 6}, 2), "walks 6 moves"},
        {"alternation", judged(40, four, SolutionShape{5, 7}, 2), "take 7 turns"},
        {"placements", judged(40, four, SolutionShape{5, 6}, 1), "fits in 1 place,"},
    };
    for (const Case& c : cases) {
        const RuleVerdict* v = verdict(c.level, c.rule);
        ASSERT_NE(v, nullptr) << c.rule;
        EXPECT_FALSE(v->Ok) << c.rule << " " << c.problem;
        ASSERT_EQ(v->Problems.size(), 1u) << c.rule;
        EXPECT_NE(v->Problems[0].find(c.problem), std::string::npos) << v->Problems[0];
    }
}

}  // namespace
}  // namespace velmor::tools
