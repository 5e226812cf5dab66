// The headless driver's command language, and its script loop run against a small form.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/headless/headless_application.h"
#include "tests/events/started_form.h"
#include "tests/events/test_files.h"
#include "tools/headless/driver.h"
#include "tools/headless/driver_commands.h"

namespace velmor::tools {
namespace {

using platform::MouseButton;

// Letter case does not matter in a key name: esc, PGDN and Left all resolve. One digit names the
// key of that digit, so "7" gives 55, while a longer number is the code itself, so "13" gives 13
// and "08" gives 8.
TEST(DriverKeyNames, NamesCodesLettersAndDigits) {
    const std::pair<const char*, std::uint16_t> cases[] = {
        {"Enter", 13}, {"esc", 27},   {"Space", 32}, {"PgUp", 33}, {"PGDN", 34},   {"Left", 37},
        {"Up", 38},    {"Right", 39}, {"Down", 40},  {"Ctrl", 17}, {"Shift", 16},  {"Tab", 9},
        {"F1", 112},   {"F12", 123},  {"a", 65},     {"Z", 90},    {"7", 55},      {"0", 48},
        {"13", 13},    {"08", 8},     {"254", 254},  {"Home", 36}, {"Delete", 46},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(ParseKeyName(name), std::optional<std::uint16_t>(code)) << name;
    }
    // These sit just outside the accepted forms: 256 is too large for a code, 00 would be code 0,
    // F0 and F25 fall outside the function keys, and 1a merely begins like a number.
    for (const char* bad : {"", "0x41", "256", "00", "Foo", "F0", "F25", "*", "-1", "1a"}) {
        EXPECT_EQ(ParseKeyName(bad), std::nullopt) << bad;
    }
}

// Checks the kind alone; ArgumentsAreRead checks the values. Blanks around a command and a
// trailing carriage return are dropped, so a script with Windows line ends parses too.
TEST(DriverCommands, ParsesEveryCommand) {
    struct Case {
        const char* line;
        CommandKind kind;
    };
    const Case cases[] = {
        {"key Enter", CommandKind::Key},
        {"down Ctrl", CommandKind::Down},
        {"up Ctrl", CommandKind::Up},
        {"type hello", CommandKind::Type},
        {"paste x", CommandKind::Paste},
        {"press 1 2 left", CommandKind::Press},
        {"release 1 2 right", CommandKind::Release},
        {"click 1 2 middle", CommandKind::Click},
        {"wait 10", CommandKind::Wait},
        {"paint", CommandKind::Paint},
        {"activate", CommandKind::Activate},
        {"deactivate", CommandKind::Deactivate},
        {"deactivate window", CommandKind::DeactivateWindow},
        {"close", CommandKind::Close},
        {"state", CommandKind::State},
        {"shot a.png", CommandKind::Shot},
        {"  state  ", CommandKind::State},
        {"state\r", CommandKind::State},
        {"move 3 4", CommandKind::Move},
        {"await", CommandKind::Await},
        {"await 500", CommandKind::Await},
    };
    for (const Case& c : cases) {
        ParsedLine parsed = ParseCommandLine(c.line);
        // The assertion must come before std::get, which throws when the variant holds another
        // alternative.
        ASSERT_TRUE(std::holds_alternative<Command>(parsed)) << c.line;
        EXPECT_EQ(std::get<Command>(parsed).Kind, c.kind) << c.line;
    }
}

TEST(DriverCommands, ArgumentsAreRead) {
    // A line that fails to parse makes std::get throw, which fails the test. Coordinates may be
    // negative, and the button's name is read in either case.
    Command mouse = std::get<Command>(ParseCommandLine("click 176 -3 Right"));
    EXPECT_EQ(mouse.X, 176);
    EXPECT_EQ(mouse.Y, -3);
    EXPECT_EQ(mouse.Button, MouseButton::Right);
    EXPECT_EQ(std::get<Command>(ParseCommandLine("wait 5400")).Milliseconds, 5400u);
    EXPECT_EQ(std::get<Command>(ParseCommandLine("await 1500")).Milliseconds, 1500u);
    // An await without a number takes the default limit, whereas a bare wait is an error.
    EXPECT_EQ(std::get<Command>(ParseCommandLine("await")).Milliseconds, kAwaitDefaultMs);
    EXPECT_EQ(std::get<Command>(ParseCommandLine("key PgDn")).VirtualKey, 34);
    // The text is the rest of the line after one blank, its own blanks kept.
    EXPECT_EQ(std::get<Command>(ParseCommandLine("type  two  blanks ")).Text, " two  blanks ");
    // Typing nothing is a valid command with an empty text, unlike a bare key or shot, which is
    // refused.
    EXPECT_EQ(std::get<Command>(ParseCommandLine("type")).Text, "");
    // The parser keeps the UTF-8 bytes as they are, and a # inside the text does not start a
    // comment.
    EXPECT_EQ(std::get<Command>(ParseCommandLine("paste \xD0\x96#*")).Text, "\xD0\x96#*");
    EXPECT_EQ(std::get<Command>(ParseCommandLine("shot out dir/a b.png")).Text, "out dir/a b.png");
}

// Such lines give a result of their own, neither a command nor an error, so the script loop can
// pass over them without stopping.
TEST(DriverCommands, BlankLinesAndCommentsAreSkipped) {
    for (const char* line : {"", "   ", "\t", "# a comment", "   # indented comment", "\r"}) {
        EXPECT_TRUE(std::holds_alternative<NothingToDo>(ParseCommandLine(line))) << '"' << line << '"';
    }
}

// Command words are case-sensitive, unlike key names: "Key Enter" fails where "key PGDN" would
// parse. Surplus words are errors too, except after commands that take the rest of the line as
// text.
TEST(DriverCommands, BadLinesAreErrors) {
    for (const char* line : {"jump",
                             "Key Enter",
                             "key",
                             "key Enter Esc",
                             "key Foo",
                             "wait",
                             "wait -1",
                             "wait 1.5",
                             "wait soon",
                             "press 1 2",
                             "press 1 2 centre",
                             "click a 2 left",
                             "paint now",
                             "state 1",
                             "shot",
                             "close window",
                             "deactivate program",
                             "move 1",
                             "move 1 2 left",
                             "move a 2",
                             "await soon",
                             "await 1 2"}) {
        EXPECT_TRUE(std::holds_alternative<ParseError>(ParseCommandLine(line))) << line;
    }
}

class DriverScriptTest : public platform::testing::StartedFormTest {
protected:
    // Returns the loop's exit status. The streams and the state count are not reset, so a second
    // call in the same test adds to what the first one left.
    int Run(const std::string& script) {
        std::istringstream in(script);
        // This stands in for the real state report. The number rises with each call, so the output
        // shows how many state commands ran and in what order.
        return RunScript(in, out, err, app, form,
                         [&] { return std::string("{\"state\":") + std::to_string(++states) + "}"; });
    }

    std::ostringstream out;
    std::ostringstream err;
    int states = 0;
};

TEST_F(DriverScriptTest, AwaitDeliversWhatAnotherThreadPostedOrFailsNamingTheLine) {
    std::thread worker([&] { app.PostFromAnyThread([&] { form.Log.push_back("answer"); }); });
    // Joining first means the event is already queued when the script starts. The first await
    // therefore finds it at once, and the second finds nothing and gives up after its 10 ms.
    worker.join();
    EXPECT_EQ(Run("await 5000\nawait 10\nstate\n"), kExitFailure);
    EXPECT_EQ(form.Log, (std::vector<std::string>{"answer"}));
    EXPECT_EQ(err.str(), "velmor-headless: line 2: no answer came within 10 ms: await 10\n");
    EXPECT_EQ(out.str(), "");
}

TEST_F(DriverScriptTest, CarriesOutCommandsInOrder) {
    // The comment and the blank line leave no trace, a click becomes a press and a release, and
    // the Left key logs no character because it types none.
    EXPECT_EQ(Run("# start\nkey Left\n\nclick 10 20 left\nwait 250\nstate\npaint\nstate\ndeactivate window\n"
                  "deactivate\n"),
              kExitOk);
    EXPECT_EQ(form.Log, (std::vector<std::string>{"down 37", "up 37", "press left 10 20", "release left 10 20", "paint",
                                                  "window deactivated", "deactivate"}));
    // The application's clock moved by the wait alone; keys, clicks and paints take no time on it.
    EXPECT_EQ(app.NowMs(), 250u);
    EXPECT_EQ(out.str(), "{\"state\":1}\n{\"state\":2}\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(DriverScriptTest, HeldModifiersShapeLaterKeys) {
    // A modifier stays held from its down to its up. The same key A therefore types 65, a capital,
    // the first time and 97, a small letter, after Shift is released.
    EXPECT_EQ(Run("down Shift\nkey A\nup Shift\nkey A\n"), kExitOk);
    EXPECT_EQ(form.Log, (std::vector<std::string>{"down 16 shift", "down 65 shift", "char 65", "up 65", "up 16",
                                                  "down 65", "char 97", "up 65"}));
}

TEST_F(DriverScriptTest, UnknownCommandStopsWithStatusTwoNamingTheLine) {
    EXPECT_EQ(Run("paint\n# fine\nfly away\npaint\n"), kExitScriptError);
    EXPECT_EQ(form.Log, (std::vector<std::string>{"paint"}));
    EXPECT_NE(err.str().find("line 3"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("fly away"), std::string::npos) << err.str();
}

TEST_F(DriverScriptTest, EndOfTheProgramPrintsEndedAndStops) {
    // Releasing the right button makes this form end the program. The loop then prints "ended" in
    // place of running the remaining commands, and the status is still success.
    EXPECT_EQ(Run("release 5 5 right\npaint\nstate\n"), kExitOk);
    EXPECT_EQ(out.str(), "ended\n");
    EXPECT_EQ(form.Log, (std::vector<std::string>{"release right 5 5"}));
}

TEST_F(DriverScriptTest, CloseEndsTheProgram) {
    EXPECT_EQ(Run("close\nkey Left\n"), kExitOk);
    EXPECT_EQ(out.str(), "ended\n");
    EXPECT_TRUE(form.Log.empty());
}

TEST_F(DriverScriptTest, ShotWritesAPngAndAFailedShotIsAnError) {
    const velmor::testing::ScratchDir dir("driver");
    const std::string path = dir.File("shot.png");
    EXPECT_EQ(Run("shot " + path + "\n"), kExitOk);
    std::ifstream png(path, std::ios::binary);
    // A PNG file starts with a non-letter byte followed by the letters PNG, so the comparison
    // skips the first one. If the file is missing, the zeros stay and the comparison fails.
    char signature[4] = {};
    png.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    // The line itself is well formed, so the status is that of a failed command, not that of a
    // script error.
    EXPECT_EQ(Run("shot /nonexistent-dir/x.png\n"), kExitFailure);
    EXPECT_NE(err.str().find("x.png"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace velmor::tools
