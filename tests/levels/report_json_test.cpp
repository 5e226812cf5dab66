// velmor-solve's JSON report: a level file searched and judged as the program does, each object
// read back and held against what the solver's parts say on their own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "solver/problem.h"
#include "solver/simple_bound.h"
#include "solver/solutions_file.h"
#include "tests/levels/tiny_levels.h"
#include "tests/support/scratch_dir.h"
#include "tools/solver/level_check.h"
#include "tools/solver/level_survey.h"
#include "tools/solver/report_json.h"

namespace velmor::tools {
namespace {

using nlohmann::json;

// Writes two small boards to a level file in a scratch directory, reads it back, then surveys and
// judges it before turning the report into JSON. The values expected of the searched level come
// from breadth-first distances, the prepared problem and a replay of the reported moves, not from
// the report itself. The text helper puts a * line before the board rows and a + line before the
// molecule rows, so the texts of several levels can be joined into one file. A second test checks
// names alone and searches nothing.
std::string LevelText(const game::LevelLayout& level) {
    std::string text = "*\r\n";
    for (const std::string& row : level.BoardLines) text += row + "\r\n";
    text += "+\r\n";
    for (const std::string& row : level.MoleculeLines) text += row + "\r\n";
    return text;
}

TEST(ReportJson, EachLevelAndTheFileAsTheirPartsSayThem) {
    // A level that needs a stopper, and one whose atom can slide off the board.
    const game::LevelLayout stopper =
        solver::testing::Layout({"1111111", "1000001", "1L00001", "1000001", "1200031", "1111111"}, {"2L3"});
    const game::LevelLayout open = solver::testing::Layout({"1111111", "120L030", "1111111"}, {"2L3"});
    velmor::testing::ScratchDir dir("report-json");
    const std::string path = dir.Write("LEVELS.TXT", LevelText(stopper) + LevelText(open));
    const LevelFileContents file = ReadLevelFile(path);
    ASSERT_EQ(file.Error, "");
    SurveyOptions options;
    options.FirstNumber = 35;
    FileReport report = SurveyLevels(path, file, options);
    CheckMode mode;
    mode.Check = true;
    JudgeLevels(file, mode, report, {});
    ASSERT_EQ(report.Levels.size(), 2u);

    const json first = json::parse(LevelJson(report.Levels[0]));
    std::vector<std::string> keys;
    std::vector<int> distance;
    ASSERT_TRUE(solver::testing::DistancesToGoal(stopper, 100'000, keys, distance));
    const solver::Problem pb = solver::PrepareProblem(stopper);
    const int simple = *solver::SimpleBound(pb);
    EXPECT_EQ(first["level"], 35);
    EXPECT_EQ(first["name"], "35.FORMALDEHYD");
    EXPECT_EQ(first["board"], stopper.BoardLines);
    EXPECT_EQ(first["molecule"], stopper.MoleculeLines);
    EXPECT_EQ(first["rows"], 6);
    EXPECT_EQ(first["columns"], 7);
    EXPECT_EQ(first["atoms"], 3);
    EXPECT_EQ(first["kinds"], json({{"2", 1}, {"3", 1}, {"L", 1}}));
    EXPECT_EQ(first["placements"], pb.PlacementCount);
    EXPECT_EQ(first["status"], "solved");
    EXPECT_EQ(first["optimum"], distance[0]);
    EXPECT_EQ(first["lower_bound"], distance[0]);
    EXPECT_EQ(first["proven"], true);
    EXPECT_EQ(first["simple_bound"], simple);
    EXPECT_EQ(first["detours"], distance[0] - simple);
    EXPECT_EQ(first["detours_at_least"], distance[0] - simple);
    std::vector<game::Move> moves;
    for (const std::string& text : first["moves"].get<std::vector<std::string>>())
        moves.push_back(*game::ParseMove(text));
    ASSERT_EQ(static_cast<int>(moves.size()), distance[0]);
    EXPECT_EQ(solver::ReplayProblem(stopper, moves), "");
    const std::vector<int> repeated = RepeatedMoves(moves);
    EXPECT_EQ(first["repeated_moves"], repeated);
    EXPECT_EQ(first["distinct_moves"], moves.size() - repeated.size());
    EXPECT_DOUBLE_EQ(first["distinct_share"].get<double>(),
                     static_cast<double>(moves.size() - repeated.size()) / static_cast<double>(moves.size()));
    EXPECT_EQ(first["preplaced_atoms"], PreplacedAtoms(stopper, moves));
    EXPECT_GT(first["positions"].get<int>(), 0);
    EXPECT_EQ(first["rules"]["solved"], true);
    EXPECT_EQ(first["rules"]["detours"], distance[0] - simple >= kLastLevelsDetoursLeast);
    EXPECT_FALSE(first.contains("stored"));
    // Level 35 is among the last ten: its detours are judged, but only --all-rules enforces them.
    EXPECT_EQ(first["ok"], true);

    const json second = json::parse(LevelJson(report.Levels[1]));
    EXPECT_EQ(second["level"], 36);
    EXPECT_EQ(second["name"], "36.ACETONE");
    EXPECT_EQ(second["status"], "not_searched");
    EXPECT_TRUE(second["optimum"].is_null());
    EXPECT_TRUE(second["simple_bound"].is_null());
    EXPECT_EQ(second["rules"]["sealed"], false);
    EXPECT_FALSE(second["rules"].contains("solved"));
    EXPECT_EQ(second["ok"], false);
    ASSERT_EQ(second["problems"].size(), 1u);
    EXPECT_EQ(second["problems"][0]["rule"], "sealed");
    EXPECT_EQ(second["problems"][0]["enforced"], true);

    const json whole = json::parse(FileJson(report));
    EXPECT_EQ(whole["file"], path);
    EXPECT_EQ(whole["levels"], 2);
    EXPECT_EQ(whole["first_level"], 35);
    EXPECT_EQ(whole["rules"]["level_count"], false);
    EXPECT_EQ(whole["mirror_symmetric"], 2);
    EXPECT_EQ(whole["most_alike"]["levels"], json({35, 36}));
    EXPECT_EQ(whole["ok"], false);
    EXPECT_TRUE(whole["detour_curve"].is_null());  // two of the last ten levels: no curve
    report.DetourCurve = CurveSlopes{0.25, -0.5};
    const json curved = json::parse(FileJson(report));
    EXPECT_DOUBLE_EQ(curved["detour_curve"]["detours_slope"].get<double>(), 0.25);
    EXPECT_DOUBLE_EQ(curved["detour_curve"]["optimum_slope"].get<double>(), -0.5);
}

// The name is the side panel's: both lines of a two-line name, and none where the game names no
// level.
TEST(ReportJson, NamesEachLevelAsTheSidePanelDoes) {
    const game::LevelLayout level = solver::testing::Layout({"11111", "12L31", "11111"}, {"2L3"});
    const struct {
        int Number;
        json Name;
    } cases[] = {{1, "1.WATER"}, {10, "10.METHANE SOURNESS"}, {44, "44.GLYCERIN"}, {45, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(json::parse(BoundJson(c.Number, level, std::nullopt, std::nullopt))["name"], c.Name) << c.Number;
    }
}

TEST(ReportJson, SlidesFromEveryFreeCellAndTheRunsBetweenFloorCells) {
    // Two atoms in the top row with one free cell between them, and a free row below.
    const game::LevelLayout level = solver::testing::Layout({"11111", "12031", "10001", "11111"}, {"23"});
    const json slides = json::parse(SlidesJson(7, level, false));
    EXPECT_EQ(slides["level"], 7);
    EXPECT_EQ(slides["board"], level.BoardLines);
    EXPECT_EQ(slides["floor"], json::parse("[[2,2],[2,3],[2,4],[3,2],[3,3],[3,4]]"));
    // The atoms' cells have no slides of their own; an atom beside a free cell stops one there.
    EXPECT_EQ(slides["slides"],
              json::parse(R"([[2,3,"D",3,3],[3,2,"R",3,4],[3,3,"U",2,3],[3,3,"L",3,2],[3,3,"R",3,4],[3,4,"L",3,2]])"));
    EXPECT_FALSE(slides.contains("runs"));

    // The runs stop anywhere and only walls are in the way, so the atoms count as floor.
    const json runs = json::parse(SlidesJson(7, level, true))["runs"];
    EXPECT_EQ(runs, json::parse("[[0,1,1,1,2,2],[1,0,1,2,1,2],[1,1,0,2,2,1],"
                                "[1,2,2,0,1,1],[2,1,2,1,0,1],[2,2,1,1,1,0]]"));
    // A floor cell that walls cut off has no way to the others.
    const game::LevelLayout apart = solver::testing::Layout({"11111", "12131", "11111"}, {"2"});
    EXPECT_EQ(json::parse(SlidesJson(1, apart, true))["runs"], json::parse("[[0,null],[null,0]]"));
}

}  // namespace
}  // namespace velmor::tools
