// Waived rules: the waiver list as the command line gives it, and what a waiver does to a report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/solver/level_check.h"
#include "tools/solver/waivers.h"

namespace velmor::tools {
namespace {

TEST(Waivers, ReadsARuleAndItsLevels) {
    const auto waivers = ParseWaivers("plans:36,42");
    ASSERT_TRUE(waivers.has_value());
    ASSERT_EQ(waivers->size(), 2u);
    EXPECT_EQ((*waivers)[0].Rule, "plans");
    EXPECT_EQ((*waivers)[0].Level, 36);
    EXPECT_EQ((*waivers)[1].Level, 42);
    // A bare name waives a rule of the whole file.
    const auto file = ParseWaivers("detour_curve");
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->size(), 1u);
    EXPECT_EQ((*file)[0].Rule, "detour_curve");
    EXPECT_EQ((*file)[0].Level, 0);
    for (const char* bad :
         {"", "plans 36", "Plans", "plans:", ":36", "plans:36,", "plans:x", "plans:0", "plans:36,,42", "plans:300"})
        EXPECT_FALSE(ParseWaivers(bad).has_value()) << bad;
}

TEST(Waivers, LiftTheRuleOnTheirLevelOnlyAndMustBeNeeded) {
    FileReport report;
    for (int number : {41, 42}) {
        LevelReport level;
        level.Number = number;
        level.Rules.push_back(RuleVerdict{"plans", false, true, {"5 plans"}});
        level.Rules.push_back(RuleVerdict{"length", true, true, {}});
        report.Levels.push_back(level);
    }
    ApplyWaivers({{"plans", 42}}, report);
    EXPECT_TRUE(report.Levels[0].Rules[0].Enforced);  // level 41's plans stay enforced
    EXPECT_FALSE(report.Levels[1].Rules[0].Enforced);
    EXPECT_FALSE(report.Levels[1].Rules[0].Ok);  // still reported as broken
    ASSERT_EQ(report.Rules.size(), 1u);
    EXPECT_TRUE(report.Rules[0].Ok);
    EXPECT_FALSE(Passes(report));  // level 41 still fails

    // A waiver of a rule that holds, or that is not judged on its level, fails the run.
    ApplyWaivers({{"length", 41}, {"curve", 42}, {"plans", 41}}, report);
    ASSERT_EQ(report.Rules.size(), 2u);
    const RuleVerdict& stale = report.Rules[1];
    EXPECT_EQ(stale.Rule, "waivers");
    EXPECT_FALSE(stale.Ok);
    ASSERT_EQ(stale.Problems.size(), 2u);
    EXPECT_NE(stale.Problems[0].find("length for level 41 is not needed"), std::string::npos) << stale.Problems[0];
    EXPECT_NE(stale.Problems[1].find("curve for level 42 names a rule not judged"), std::string::npos)
        << stale.Problems[1];
}

TEST(Waivers, AFileRuleIsWaivedOnTheFileOnly) {
    FileReport report;
    LevelReport level;
    level.Number = 44;
    level.Rules.push_back(RuleVerdict{"detour_curve", false, true, {"a level's rule of the same name"}});
    report.Levels.push_back(level);
    report.Rules.push_back(RuleVerdict{"detour_curve", false, true, {"the detours do not rise"}});
    report.Rules.push_back(RuleVerdict{"curve", true, true, {}});
    ApplyWaivers({{"detour_curve", 0}}, report);
    EXPECT_FALSE(report.Rules[0].Enforced);
    EXPECT_TRUE(report.Levels[0].Rules[0].Enforced);
    ASSERT_EQ(report.Rules.back().Rule, "waivers");
    EXPECT_TRUE(report.Rules.back().Ok);

    // Waiving a file rule that holds fails the run, and names the file.
    ApplyWaivers({{"curve", 0}}, report);
    const RuleVerdict& stale = report.Rules.back();
    EXPECT_FALSE(stale.Ok);
    ASSERT_EQ(stale.Problems.size(), 1u);
    EXPECT_NE(stale.Problems[0].find("curve for the file is not needed"), std::string::npos) << stale.Problems[0];
}

}  // namespace
}  // namespace velmor::tools
