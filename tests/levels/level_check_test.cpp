// The level checker: each limit broken by a small level, and unreadable level files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/level_table.h"
#include "tests/levels/tiny_levels.h"
#include "tests/support/scratch_dir.h"
#include "tools/solver/level_check.h"

namespace velmor::tools {
namespace {

using solver::testing::Layout;

std::string Joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    return all;
}

TEST(CheckLevel, FindsEachBrokenLimit) {
    struct Case {
        const char* name;
        game::LevelLayout level;
        const char* problem;  // a part of the expected message; empty for a sound level
    };
    const std::string wide(15, '1');
    const Case cases[] = {
        {"sound", Layout({"1111111", "120L031", "1111111"}, {"2L3"}), ""},
        {"no plus line", Layout({"1111111", "120L031", "1111111"}, {"2L3"}, false), "no \"+\" line"},
        {"next header eaten by the board", Layout({"1111111", "120L031", "*next"}, {"2L3"}), "before the next header"},
        {"board too wide",
         Layout({wide,
                 "12L30000000"
                 "0001",
                 wide},
                {"2L3"}),
         "15 columns wide"},
        {"board too tall", Layout(std::vector<std::string>(15, "11111"), {"2L3"}), "15 rows"},
        {"unequal rows", Layout({"1111111", "120L031", "111111"}, {"2L3"}), "row 3 is 6 long"},
        {"molecule too wide",
         Layout({"1111111", "120L031", "1111111"}, {"2L300000"
                                                    "0"}),
         "9 columns wide"},
        {"molecule rows unequal", Layout({"1111111", "120L031", "1111111"}, {"2L3", "0"}), "molecule's row 2"},
        {"atom on the border", Layout({"1111111", "20L0031", "1111111"}, {"2L3"}), "border"},
        {"atom can reach the border", Layout({"1111111", "120L030", "1111111"}, {"2L3"}), "border"},
        {"spare atom", Layout({"11111111", "120L0321", "11111111"}, {"2L3"}), "'2' board 2 molecule 1"},
        {"missing atom", Layout({"1111111", "120L001", "1111111"}, {"2L3"}), "'3' board 0 molecule 1"},
        {"code without a picture", Layout({"1111111", "120Lx31", "1111111"}, {"2L3"}), "no cell code"},
        {"bonds that do not meet", Layout({"1111111", "130L021", "1111111"}, {"3L2"}), "bonds do not meet"},
        {"empty molecule", Layout({"11111", "10001", "11111"}, {"000"}), "no atom"},
        {"already complete", Layout({"1111111", "12L3001", "1111111"}, {"2L3"}), "already complete"},
        {"wall where the cursor starts", Layout({"1111111", "1120L31", "1111111"}, {"2L3"}), "row 2, column 2"},
    };
    for (const Case& c : cases) {
        const std::string problems = Joined(CheckLevel(c.level));
        if (std::string(c.problem).empty()) {
            EXPECT_EQ(problems, "") << c.name;
        } else {
            EXPECT_NE(problems.find(c.problem), std::string::npos) << c.name << ": " << problems;
        }
    }
}

TEST(CanSearch, OnlyLevelsWhoseWallsHoldTheAtoms) {
    struct Case {
        const char* name;
        game::LevelLayout level;
        bool searchable;
    };
    const std::string wide(15, '1');
    const Case cases[] = {
        {"sound", Layout({"1111111", "120L031", "1111111"}, {"2L3"}), true},
        {"wider than the screen but sealed",
         Layout({wide,
                 "12L30000000"
                 "0001",
                 wide},
                {"2L3"}),
         true},
        {"atoms that do not match", Layout({"1111111", "120L001", "1111111"}, {"2L3"}), true},
        {"no plus line", Layout({"1111111", "120L031", "1111111"}, {"2L3"}, false), false},
        {"unequal rows", Layout({"1111111", "120L031", "111111"}, {"2L3"}), false},
        {"atom can reach the border", Layout({"1111111", "120L030", "1111111"}, {"2L3"}), false},
        {"wider than the game's rows",
         Layout({wide + "1",
                 "12L30000000"
                 "00001",
                 wide + "1"},
                {"2L3"}),
         false},
        {"no board", Layout({}, {"2L3"}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanSearch(c.level), c.searchable) << c.name;
    }
}

std::vector<game::Move> Moves(const std::vector<std::string>& texts) {
    std::vector<game::Move> moves;
    for (const std::string& t : texts) moves.push_back(*game::ParseMove(t));
    return moves;
}

solver::SolveResult Result(solver::SolveStatus status, int lowerBound, std::size_t optimum = 0) {
    solver::SolveResult r;
    r.Status = status;
    r.LowerBound = lowerBound;
    r.Moves = Moves(std::vector<std::string>(optimum, "r2c2D"));
    return r;
}

// A stored solution and rating judged beside the search's result, on a level whose shortest
// solution of three moves moves every atom, and on one that starts with two of three in place.
TEST(RatingProblems, EachDisagreementIsNamed) {
    const game::LevelLayout level = Layout({"1111111", "1203001", "1L00001", "1111111"}, {"2L3"});
    const game::LevelLayout halfDone = Layout({"1111111", "12L0031", "1111111"}, {"2L3"});
    const std::vector<game::Move> best = Moves({"r2c4D", "r3c2R", "r2c2D"});
    const std::vector<game::Move> unfinished = Moves({"r2c4D", "r3c2R"});
    const std::vector<game::Move> beyondTheWin = Moves({"r2c4D", "r3c2R", "r2c2D", "r3c4U"});
    const std::vector<game::Move> blocked = Moves({"r3c2U", "r2c4D", "r3c2R", "r2c2D"});
    const std::vector<game::Move> oneMove = Moves({"r2c6L"});
    struct Case {
        const char* name;
        const game::LevelLayout* level;
        solver::SolveResult result;
        StoredRating stored;
        const char* problem;  // a part of the only expected problem; empty for none
    };
    const Case cases[] = {
        {"proven optimum stored", &level, Result(solver::SolveStatus::Solved, 3, 3), {&best, {}}, ""},
        {"bound proven by the search", &level, Result(solver::SolveStatus::GaveUp, 3), {&best, 3}, ""},
        {"bound proven higher", &level, Result(solver::SolveStatus::GaveUp, 3), {&best, 2}, ""},
        {"nothing stored", &level, Result(solver::SolveStatus::Solved, 3, 3), {nullptr, {}}, "no solution stored"},
        {"longer than the optimum",
         &level,
         Result(solver::SolveStatus::Solved, 2, 2),
         {&best, {}},
         "takes 3 moves, the optimum is 2"},
        {"proven yet stored with a bound",
         &level,
         Result(solver::SolveStatus::Solved, 3, 3),
         {&best, 3},
         "yet stored with a lower bound"},
        {"bound beyond the search's",
         &level,
         Result(solver::SolveStatus::GaveUp, 2),
         {&best, 3},
         "the stored lower bound 3 is more than the search proves (2)"},
        {"given up without a bound",
         &level,
         Result(solver::SolveStatus::GaveUp, 3),
         {&best, {}},
         "no lower bound is stored"},
        {"shorter than its bound",
         &level,
         Result(solver::SolveStatus::GaveUp, 5),
         {&best, 4},
         "shorter than the stored lower bound 4"},
        {"unsolvable yet stored", &level, Result(solver::SolveStatus::Unsolvable, 0), {&best, 3}, "finds no solution"},
        {"not won", &level, Result(solver::SolveStatus::GaveUp, 2), {&unfinished, 2}, "not won by its 2 moves"},
        {"won before the last move",
         &level,
         Result(solver::SolveStatus::GaveUp, 3),
         {&beyondTheWin, 3},
         "won after 3 of its moves"},
        {"a move that shifts nothing",
         &level,
         Result(solver::SolveStatus::GaveUp, 3),
         {&blocked, 3},
         "move 1 (r3c2U) shifts no atom"},
        {"atoms left in place",
         &halfDone,
         Result(solver::SolveStatus::Solved, 1, 1),
         {&oneMove, {}},
         "2 of its 3 atoms start where"},
    };
    for (const Case& c : cases) {
        const std::string problems = Joined(RatingProblems(*c.level, c.result, c.stored));
        if (std::string(c.problem).empty()) {
            EXPECT_EQ(problems, "") << c.name;
        } else {
            EXPECT_NE(problems.find(c.problem), std::string::npos) << c.name << ": " << problems;
            EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 1) << c.name << ": " << problems;
        }
    }
}

class LevelFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& contents) { return dir_.Write(name, contents); }
    velmor::testing::ScratchDir dir_{"levels"};
};

TEST_F(LevelFileTest, UnreadableFilesGetAnErrorNamingTheFile) {
    struct Case {
        const char* name;
        std::string contents;
        const char* problem;
    };
    const Case cases[] = {
        {"none.TXT", "just text\r\n", "holds no level"},
        {"empty.TXT", "", "holds no level"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.contents);
        const LevelFileContents file = ReadLevelFile(path);
        EXPECT_NE(file.Error.find(path), std::string::npos) << c.name << ": " << file.Error;
        EXPECT_NE(file.Error.find(c.problem), std::string::npos) << c.name << ": " << file.Error;
    }
    const LevelFileContents missing = ReadLevelFile("/nonexistent/DAZODAR.TXT");
    EXPECT_NE(missing.Error.find("/nonexistent/DAZODAR.TXT: no such level file"), std::string::npos) << missing.Error;
}

TEST_F(LevelFileTest, SharedPicturesNeedTheSameMolecule) {
    std::string contents;
    for (int n = 1; n <= game::kNamedLevelCount; ++n) {
        contents += "*\r\n1111111\r\n120L031\r\n1111111\r\n+\r\n";
        contents += n == 27 ? "2L\r\n03\r\n" : "2L3\r\n";
    }
    const LevelFileContents file = ReadLevelFile(Write("pairs.TXT", contents));
    ASSERT_EQ(file.Error, "");
    EXPECT_EQ(Joined(CheckLevelFile(file)), "levels 2 and 27 show the same picture but have different molecules\n");

    const LevelFileContents few = ReadLevelFile(Write("few.TXT", "*\r\n1111111\r\n120L031\r\n1111111\r\n+\r\n2L3\r\n"));
    EXPECT_EQ(Joined(CheckLevelFile(few)), "the file holds 1 levels; the game names 44\n");
}

TEST(Measures, RepeatedMovesAreThoseOfAnEarlierStartAndDirection) {
    struct Case {
        std::vector<std::string> moves;
        std::vector<int> repeated;
    };
    const Case cases[] = {
        {{}, {}},
        {{"r2c2D", "r3c2R", "r2c3D"}, {}},
        // The same cell in another direction, or another cell in the same direction, is new.
        {{"r2c2D", "r2c2R", "r3c2D", "r2c2D", "r2c2D", "r3c2D"}, {4, 5, 6}},
    };
    for (const Case& c : cases) EXPECT_EQ(RepeatedMoves(Moves(c.moves)), c.repeated) << Joined(c.moves);
}

TEST(Measures, PreplacedAtomsStartWhereTheMovesLeaveTheirKind) {
    const game::LevelLayout halfDone = Layout({"1111111", "12L0031", "1111111"}, {"2L3"});
    EXPECT_EQ(PreplacedAtoms(halfDone, Moves({"r2c6L"})), 2);
    const game::LevelLayout apart = Layout({"1111111", "1203001", "1L00001", "1111111"}, {"2L3"});
    EXPECT_EQ(PreplacedAtoms(apart, Moves({"r2c4D", "r3c2R", "r2c2D"})), 0);
    // Atoms of one kind are alike: a cell that one leaves and another of its kind ends on counts.
    const game::LevelLayout swap = Layout({"111111", "155001", "100001", "111111"}, {"5", "5"});
    EXPECT_EQ(PreplacedAtoms(swap, Moves({"r2c2D", "r2c3L"})), 1);
}

TEST(Measures, MirrorSymmetryAndSharedInteriorOfBoards) {
    const game::LevelLayout open = Layout({"111111", "120001", "100031", "111111"}, {"23"});
    const game::LevelLayout pillarLeft = Layout({"111111", "120001", "110031", "111111"}, {"23"});
    const game::LevelLayout pillarsBoth = Layout({"111111", "120001", "110311", "111111"}, {"23"});
    const game::LevelLayout stairs = Layout({"1111111", "1201001", "1000101", "1100031", "1111111"}, {"23"});
    EXPECT_TRUE(MirrorSymmetric(open));
    EXPECT_TRUE(MirrorSymmetric(pillarsBoth));  // left to right, whatever the atoms
    EXPECT_FALSE(MirrorSymmetric(pillarLeft));
    EXPECT_FALSE(MirrorSymmetric(stairs));
    // Interiors of 2 x 4 cells: one wall of eight differs.
    EXPECT_DOUBLE_EQ(InteriorShare(open, pillarLeft), 7.0 / 8.0);
    EXPECT_DOUBLE_EQ(InteriorShare(pillarLeft, open), 7.0 / 8.0);
    EXPECT_DOUBLE_EQ(InteriorShare(open, open), 1.0);
    EXPECT_DOUBLE_EQ(InteriorShare(open, pillarsBoth), 6.0 / 8.0);
    // Against an interior of 3 x 5: the eight cells laid over it agree but for the walls at
    // (2, 4) and (3, 5) of the stairs, and the other seven count against the share.
    EXPECT_DOUBLE_EQ(InteriorShare(open, stairs), 6.0 / 15.0);
}

TEST(Measures, RoundsBeginWhereTheFirstPictureComesBack) {
    EXPECT_EQ(RoundStart(1), 1);
    EXPECT_EQ(RoundStart(25), 1);
    EXPECT_EQ(RoundStart(26), 26);
    EXPECT_EQ(RoundStart(game::kNamedLevelCount), 26);
}

// The rules of a finished set of levels, judged on results given by hand, so that each verdict
// is seen to pass and to fail. Every level here is a tiny board; only its number and its result
// matter to these rules.
class FinishedSetTest : public ::testing::Test {
protected:
    // A level numbered `number` with `optimum` moves proven (none when negative: the search gave
    // up at `lowerBound`) and `simple` as its simple bound.
    void Add(int number, int optimum, int simple, int lowerBound = 0) {
        LevelReport level;
        level.Number = number;
        level.Layout = &layout_;
        level.Searched = true;
        level.SimpleBound = simple;
        if (optimum >= 0) {
            level.Result = Result(solver::SolveStatus::Solved, optimum, static_cast<std::size_t>(optimum));
            // Moves that differ from each other: the distinct-move rule is judged on its own.
            level.Result.Moves.clear();
            for (int m = 0; m < optimum; ++m)
                level.Result.Moves.push_back({{2 + m % 10, 2 + m / 10}, game::Direction::Up});
        } else {
            level.Result = Result(solver::SolveStatus::GaveUp, lowerBound);
        }
        report_.Levels.push_back(level);
    }
    const RuleVerdict* Verdict(const std::vector<RuleVerdict>& rules, const std::string& name) {
        for (const RuleVerdict& v : rules) {
            if (v.Rule == name) return &v;
        }
        return nullptr;
    }
    void Judge(bool allRules = true) {
        file_.Levels.assign(report_.Levels.size(), layout_);
        CheckMode mode;
        mode.Check = true;
        mode.AllRules = allRules;
        JudgeLevels(file_, mode, report_, {});
    }
    game::LevelLayout layout_ = Layout({"111111", "120001", "110031", "111111"}, {"23"});
    LevelFileContents file_;
    FileReport report_;
};

TEST_F(FinishedSetTest, DetoursAndLengthOfTheLastLevels) {
    Add(34, 30, 10);      // before the last ten: no detours asked
    Add(35, 17, 10);      // 7 detours: too few
    Add(36, 18, 10);      // 8: enough
    Add(37, -1, 10, 19);  // not proven, but at least 9 detours
    Add(40, 41, 30);      // one move longer than the last ten may be
    Add(41, 40, 30);      // as long as they may be
    Add(20, 20, 20);      // the first round up to level 20: no detours asked
    Add(21, 22, 20);      // the first round after level 20: 2 detours, too few
    Add(22, 23, 20);      // 3: enough
    Add(26, 20, 20);      // the second round before the last ten: none asked
    Judge();
    const auto& levels = report_.Levels;
    EXPECT_EQ(Verdict(levels[0].Rules, "detours"), nullptr);
    EXPECT_FALSE(Verdict(levels[1].Rules, "detours")->Ok);
    EXPECT_NE(Verdict(levels[1].Rules, "detours")->Problems[0].find("7 detours"), std::string::npos);
    EXPECT_TRUE(Verdict(levels[2].Rules, "detours")->Ok);
    EXPECT_TRUE(Verdict(levels[3].Rules, "detours")->Ok);
    EXPECT_FALSE(Verdict(levels[3].Rules, "proven")->Ok);
    EXPECT_EQ(Verdict(levels[0].Rules, "length"), nullptr);
    EXPECT_FALSE(Verdict(levels[4].Rules, "length")->Ok);
    EXPECT_TRUE(Verdict(levels[5].Rules, "length")->Ok);
    EXPECT_TRUE(Verdict(levels[2].Rules, "proven")->Ok);
    EXPECT_EQ(Verdict(levels[6].Rules, "detours"), nullptr);
    EXPECT_FALSE(Verdict(levels[7].Rules, "detours")->Ok);
    EXPECT_NE(Verdict(levels[7].Rules, "detours")->Problems[0].find("after level 20 needs 3"), std::string::npos)
        << Verdict(levels[7].Rules, "detours")->Problems[0];
    EXPECT_TRUE(Verdict(levels[8].Rules, "detours")->Ok);
    EXPECT_EQ(Verdict(levels[9].Rules, "detours"), nullptr);
    EXPECT_EQ(Verdict(levels[7].Rules, "plans"), nullptr);  // the designer's limits: the last ten only
    EXPECT_FALSE(Passes(report_));

    // Without --all-rules the same verdicts are given but not enforced.
    Judge(false);
    EXPECT_FALSE(Verdict(report_.Levels[1].Rules, "detours")->Ok);
    EXPECT_FALSE(Verdict(report_.Levels[1].Rules, "detours")->Enforced);
    EXPECT_FALSE(Verdict(report_.Rules, "level_count")->Ok);  // six levels, not 44: enforced
    EXPECT_FALSE(Passes(report_));
}

TEST_F(FinishedSetTest, DistinctMovesOfTheSearchesOrTheStoredSolution) {
    Add(1, 4, 4);
    const std::vector<game::Move> grind = Moves({"r2c2D", "r3c2R", "r2c2D", "r3c2R"});
    const std::vector<game::Move> varied = Moves({"r2c2D", "r3c2R", "r2c3D", "r3c2R"});
    report_.Levels[0].Result.Moves = grind;
    Judge();
    EXPECT_FALSE(Verdict(report_.Levels[0].Rules, "distinct_moves")->Ok);
    // Three of four distinct is 75 %: a stored optimal solution as varied passes.
    report_.Levels[0].StoredMoves = &varied;
    Judge();
    EXPECT_TRUE(Verdict(report_.Levels[0].Rules, "distinct_moves")->Ok);
}

TEST_F(FinishedSetTest, TheCurveInEachRound) {
    Add(1, 10, 10);
    Add(2, 8, 8);  // two below: allowed
    Add(3, 12, 12);
    Add(4, 9, 9);  // three below level 3
    Add(25, 30, 30);
    Add(26, 20, 20);  // a new round starts lower
    Judge();
    const RuleVerdict* curve = Verdict(report_.Rules, "curve");
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->Problems.size(), 1u) << Joined(curve->Problems);
    EXPECT_NE(curve->Problems[0].find("level 4 takes 9 moves"), std::string::npos) << curve->Problems[0];

    report_ = FileReport();
    for (int n = 40; n <= 44; ++n) Add(n, 35 + n - 40, 30);  // 35 to 39
    Judge();
    EXPECT_TRUE(Verdict(report_.Rules, "curve")->Ok);
}

TEST(DetourCurve, SlopesOfTheLeastSquaresLine) {
    struct Case {
        std::vector<std::pair<int, int>> points;
        double slope;
    };
    const Case cases[] = {
        {{}, 0.0},
        {{{3, 7}}, 0.0},                  // one point: no line
        {{{3, 7}, {3, 9}}, 0.0},          // one x: no line
        {{{1, 1}, {2, 3}, {3, 5}}, 2.0},  // on the line
        {{{1, 4}, {2, 1}, {3, 4}}, 0.0},  // a valley: level
        {{{0, 0}, {1, 2}, {2, 1}, {3, 3}}, 0.8},
        {{{35, 13}, {36, 9}, {44, 6}}, -91.0 / 146.0},  // falls
    };
    for (const Case& c : cases) EXPECT_NEAR(LeastSquaresSlope(c.points), c.slope, 1e-9) << c.points.size();
}

TEST(DetourCurve, DetoursRiseAndLengthNoFaster) {
    struct Case {
        std::vector<int> optimum;  // of levels 35, 36, ...
        std::vector<int> detours;
        std::vector<const char*> problems;  // parts of each problem, in order
    };
    const Case cases[] = {
        {{30, 30, 30, 30}, {8, 9, 10, 11}, {}},                               // rising depth at one length
        {{30, 31, 32, 33}, {8, 9, 10, 11}, {}},                               // both by one: allowed
        {{30, 30, 30, 30}, {9, 9, 9, 9}, {"do not rise"}},                    // level
        {{30, 30, 30, 30}, {13, 9, 8, 12}, {"do not rise", "more steeply"}},  // high at both ends, falling
        {{30, 32, 34, 36}, {8, 9, 10, 11}, {"more steeply"}},                 // longer faster than deeper
        {{36, 34, 32, 30}, {11, 10, 9, 8}, {"do not rise"}},                  // shorter and shallower
        {{30, 33, 33, 36}, {11, 10, 9, 8}, {"do not rise", "more steeply"}},
    };
    for (const Case& c : cases) {
        std::vector<CurvePoint> points;
        for (std::size_t i = 0; i < c.optimum.size(); ++i)
            points.push_back({35 + static_cast<int>(i), c.optimum[i], c.detours[i]});
        const std::vector<std::string> problems = DetourCurveProblems(points);
        ASSERT_EQ(problems.size(), c.problems.size()) << Joined(problems);
        for (std::size_t i = 0; i < problems.size(); ++i) {
            EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
            EXPECT_NE(problems[i].find("levels 35 to 38"), std::string::npos) << problems[i];
        }
    }
}

TEST_F(FinishedSetTest, TheDetourCurveOfTheLastTenLevels) {
    // Nine of the last ten: the curve is not judged.
    for (int n = 35; n <= 43; ++n) Add(n, 30, 30 - (n - 30));
    Judge();
    EXPECT_EQ(Verdict(report_.Rules, "detour_curve"), nullptr);
    // All ten, one more detour each level at the same length.
    Add(44, 30, 16);
    Judge();
    ASSERT_NE(Verdict(report_.Rules, "detour_curve"), nullptr);
    EXPECT_TRUE(Verdict(report_.Rules, "detour_curve")->Ok) << Joined(Verdict(report_.Rules, "detour_curve")->Problems);
    ASSERT_TRUE(report_.DetourCurve.has_value());
    EXPECT_NEAR(report_.DetourCurve->Detours, 1.0, 1e-9);
    EXPECT_NEAR(report_.DetourCurve->Optimum, 0.0, 1e-9);
    // The last level ten moves longer with level 35's detours: the detours still rise, but the
    // length more steeply.
    report_.Levels.pop_back();
    Add(44, 40, 35);
    Judge();
    const RuleVerdict* longer = Verdict(report_.Rules, "detour_curve");
    EXPECT_FALSE(longer->Ok);
    ASSERT_EQ(longer->Problems.size(), 1u) << Joined(longer->Problems);
    EXPECT_NE(longer->Problems[0].find("optimum of levels 35 to 44 climbs more steeply"), std::string::npos)
        << longer->Problems[0];
    // A level of them not proven has no detours to judge.
    report_.Levels.pop_back();
    Add(44, -1, 16, 30);
    Judge();
    const RuleVerdict* rising = Verdict(report_.Rules, "detour_curve");
    EXPECT_FALSE(rising->Ok);
    ASSERT_EQ(rising->Problems.size(), 1u);
    EXPECT_NE(rising->Problems[0].find("level 44 has no proven detours"), std::string::npos) << rising->Problems[0];
    EXPECT_FALSE(report_.DetourCurve.has_value());
    // Without --all-rules it is reported, not enforced.
    Judge(false);
    EXPECT_FALSE(Verdict(report_.Rules, "detour_curve")->Enforced);
}

TEST_F(FinishedSetTest, MirroredAndAlikeBoards) {
    Add(1, 3, 3);
    Add(2, 3, 3);
    Add(3, 3, 3);
    // The same board three times: every pair alike, and no mirrored board among them.
    Judge();
    EXPECT_TRUE(Verdict(report_.Rules, "mirror")->Ok);
    EXPECT_EQ(Verdict(report_.Rules, "interior_share")->Problems.size(), 3u);
    ASSERT_TRUE(report_.MostAlike.has_value());
    EXPECT_DOUBLE_EQ(report_.MostAlike->Share, 1.0);
    // Two of three mirrored: more than half.
    const game::LevelLayout mirrored = Layout({"111111", "120001", "100031", "111111"}, {"23"});
    file_.Levels[0] = mirrored;
    file_.Levels[1] = mirrored;
    CheckMode mode;
    mode.Check = true;
    mode.AllRules = true;
    JudgeLevels(file_, mode, report_, {});
    EXPECT_FALSE(Verdict(report_.Rules, "mirror")->Ok);
    EXPECT_EQ(report_.MirrorSymmetric, 2);
}

}  // namespace
}  // namespace velmor::tools
