// The game program's command line.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmor::app {
namespace {

// Each row is parsed afresh and all four fields are compared, so a row also proves that an option
// it doesn't name stays unset: "--scale 2" must leave the folder empty and both flags false.
TEST(CommandLine, OptionsAndTheirValues) {
    const struct {
        std::vector<std::string> args;
        std::optional<std::string> dir;
        std::optional<double> scale;
        bool help, version;
    } cases[] = {
        {{}, std::nullopt, std::nullopt, false, false},
        {{"--dir", "/games/v"}, "/games/v", std::nullopt, false, false},
        {{"--dir=/games/v"}, "/games/v", std::nullopt, false, false},
        {{"--dir", "a=b"}, "a=b", std::nullopt, false, false},
        {{"--scale", "2"}, std::nullopt, 2, false, false},
        {{"--scale=4", "--dir", "x"}, "x", 4, false, false},
        {{"--scale", "1", "--scale", "3"}, std::nullopt, 3, false, false},  // the later one counts
        {{"--scale=1.5"}, std::nullopt, 1.5, false, false},
        {{"--scale", "0.75"}, std::nullopt, 0.75, false, false},
        {{"--help"}, std::nullopt, std::nullopt, true, false},
        {{"-h"}, std::nullopt, std::nullopt, true, false},
        {{"--version"}, std::nullopt, std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        const std::string shown = ::testing::PrintToString(c.args);
        // The parsed folder is an optional path and the table holds optional strings, so a present
        // path is converted first and an absent one stays nullopt, distinct from an empty string.
        EXPECT_EQ(line.Dir ? std::optional<std::string>(line.Dir->string()) : std::nullopt, c.dir) << shown;
        EXPECT_EQ(line.Scale, c.scale) << shown;
        EXPECT_EQ(line.Help, c.help) << shown;
        EXPECT_EQ(line.Version, c.version) << shown;
    }
}

TEST(CommandLine, WhatItDoesNotUnderstandIsAnErrorThatSaysWhat) {
    // The second field is only a fragment of the message: for "--scale=1,5" it is the quoted
    // value, so the wording around it may change freely.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--scale", "9"}, "\"9\""},
        {{"--scale", "0"}, "\"0\""},
        {{"--scale=1,5"}, "\"1,5\""},
        {{"--scale"}, "--scale needs a value"},
        {{"--dir"}, "--dir needs a value"},
        {{"--dir="}, "--dir needs a folder"},
        {{"--fullscreen"}, "\"--fullscreen\""},
        {{"levels.txt"}, "\"levels.txt\""},
        {{"--help=yes"}, "--help takes no value"},
    };
    for (const auto& c : cases) {
        try {
            ParseCommandLine(c.args);
            // Reached only when the parser accepts the arguments. The failure is not fatal, so the
            // remaining rows still run; an exception of another type would leave the loop and end
            // the test.
            ADD_FAILURE() << ::testing::PrintToString(c.args) << " must be refused";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(CommandLine, ResetDataIsAFlagThatGoesWithDir) {
    EXPECT_FALSE(ParseCommandLine({}).ResetData);
    // The flag stands before another option here, which shows that it doesn't take the following
    // argument as its value.
    const CommandLine line = ParseCommandLine({"--reset-data", "--dir", "/games/v"});
    EXPECT_TRUE(line.ResetData);
    EXPECT_EQ(line.Dir, std::filesystem::path("/games/v"));
    EXPECT_THROW(ParseCommandLine({"--reset-data=yes"}), UsageError);
    EXPECT_NE(UsageText().find("--reset-data"), std::string::npos);
}

TEST(CommandLine, ClassicIsAFlag) {
    EXPECT_FALSE(ParseCommandLine({}).Classic);
    // An option that needs a value takes the next argument even when it looks like an option.
    EXPECT_FALSE(ParseCommandLine({"--dir", "--classic"}).Classic);  // a folder of that name
    const CommandLine line = ParseCommandLine({"--scale", "2", "--classic"});
    EXPECT_TRUE(line.Classic);
    // Comparing the optional with 2 also fails when it is empty, so this covers presence and
    // value.
    EXPECT_EQ(line.Scale, 2);
    EXPECT_THROW(ParseCommandLine({"--classic=yes"}), UsageError);
    EXPECT_NE(UsageText().find("--classic"), std::string::npos);
}

}  // namespace
}  // namespace velmor::app
