// The game that resumes: the progress saved after every change and at the victory, read at the
// next start before the first repaint, and files that are no progress of these levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/cell_sprites.h"
#include "scores/progress_file.h"
#include "tests/app/game_dir.h"
#include "tests/support/faulty_calls.h"

namespace velmor::app::testing {
namespace {

using game::kKeyEnter;
using game::kKeyRight;
using game::kKeySpace;

// A file that cannot be opened reads as an empty string, so a caller for whom absence matters must
// check for that itself. Binary mode keeps every byte, "\r\n" included, for exact comparison.
std::string FileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One run of the game in a game directory that outlives it.
struct GameRun {
    // Additions is set before Run, because Run starts the game and the progress is read, or left
    // alone, during that start. The caller's GameDir must already exist and outlive the run.
    explicit GameRun(bool additions = true) {
        form = std::make_unique<TGameForm>(app);
        form->Additions = additions;
        app.Run(*form);
    }
    // The form was built on app, so it goes first. A test may have reset it already; a second
    // reset does nothing.
    ~GameRun() { form.reset(); }
    TColor Pixel(int x, int y) const { return form->Canvas.Pixel(x, y).value(); }

    platform::HeadlessApplication app;
    std::unique_ptr<TGameForm> form;
};

// In level 1, "H" slides from (2, 2) to (2, 7), then "O" from (4, 3) up to (2, 3).
void PlayTwoMoves(GameRun& r) {
    // The first Enter leaves the name box and the second picks up "H" under the starting cursor at
    // (2, 2). After the slide, Enter lets it go at (2, 7); four lefts and two downs then bring the
    // cursor to (4, 3).
    r.app.Key(kKeyEnter);
    r.app.Key(kKeyEnter);
    r.app.Key(kKeyRight);
    r.app.Key(kKeyEnter);
    for (int i = 0; i < 4; ++i) r.app.Key(game::kKeyLeft);
    r.app.Key(game::kKeyDown);
    r.app.Key(game::kKeyDown);
    r.app.Key(kKeyEnter);
    r.app.Key(game::kKeyUp);
    // A failure here ends only this helper; the calling test runs on.
    ASSERT_EQ(r.form->State.Steps, 2);
}

TEST(Resume, TheNextStartReturnsToTheLevelThePositionAndTheName) {
    GameDir dir;
    std::vector<std::string> board;
    {
        // The inner block ends this run before the next begins, so the second game can learn the
        // position only from the files in dir.
        GameRun first;
        first.form->Edit1.SetText("Ann");
        PlayTwoMoves(first);
        first.app.Key(game::kKeyU);  // the second move taken back: one can be done again
        ASSERT_EQ(first.form->State.Steps, 1);
    }
    GameRun next;
    // A reference, not a copy: the checks after later keys see the state as it then is.
    const game::GameState& s = next.form->State;
    EXPECT_TRUE(next.app.Errors().empty()) << next.app.Errors()[0];
    EXPECT_EQ(next.form->Edit1.Text(), "Ann");
    EXPECT_EQ(s.Level, 1);
    EXPECT_EQ(s.Steps, 1);
    EXPECT_EQ(s.Board[2][7], 'H');
    EXPECT_EQ(s.Board[4][3], 'O');
    EXPECT_EQ(s.CursorRow, 4);
    EXPECT_EQ(s.CursorCol, 3);
    EXPECT_EQ(s.Selected, 1);
    // The first picture shows the level as it stands.
    EXPECT_EQ(next.Pixel(game::CellLeft(7) + 30, game::CellTop(2) + 30), SpriteColour(game::SpriteNumberOf('H')));
    // Undo and redo go on across the restart of the program.
    next.app.Key(kKeyEnter);  // the name box is left
    next.app.Key(game::kKeyR);
    EXPECT_EQ(s.Steps, 2);
    EXPECT_EQ(s.Board[2][3], 'O');
    next.app.Key(game::kKeyU);
    // This second undo reaches a move made before the restart: Steps goes 2, 1, 0 and "H" returns
    // from (2, 7) to (2, 2).
    next.app.Key(game::kKeyU);
    EXPECT_EQ(s.Steps, 0);
    EXPECT_EQ(s.Board[2][2], 'H');
}

TEST(Resume, AnotherLevelInPlayIsStartedAtStartup) {
    GameDir dir;
    {
        GameRun first;
        first.app.Key(kKeyEnter);
        first.app.Key(game::kKeyPgUp);
        first.app.Key(game::kKeyPgUp);
        first.app.Key(kKeySpace);  // level 3, no move yet
    }
    // No key is pressed in this run, so all three level fields must be set by the start itself.
    GameRun next;
    EXPECT_EQ(next.form->State.Level, 3);
    EXPECT_EQ(next.form->State.ChosenLevel, 3);
    EXPECT_EQ(next.form->State.ScoreLevel, 3);
    EXPECT_EQ(next.form->State.Steps, 0);
}

TEST(Resume, TheVictoryIsSavedBeforeTheScreenCloses) {
    GameDir dir;
    GameRun r;
    r.app.Key(kKeyEnter);
    r.app.Key(game::kKeyPgUp);
    r.app.Key(kKeySpace);
    r.app.Key(game::kKeyDown);
    r.app.Key(game::kKeyDown);
    r.app.Key(kKeyEnter);
    r.app.Key(game::kKeyUp);  // "O" under "H": level 2 is won
    ASSERT_EQ(r.form->State.VictoryShown, 1);
    // Read while the form is alive and the victory screen is up, so a save made only on closing
    // either would fail here.
    const scores::ProgressParse saved = scores::ParseProgress(FileText(scores::kProgressFileName));
    ASSERT_EQ(saved.Problem, std::nullopt);
    EXPECT_EQ(saved.Read.Solved.at(2), std::vector<game::Move>{*game::ParseMove("r4c2U")});
    EXPECT_EQ(saved.Read.Level, 2);
    EXPECT_TRUE(saved.Read.Won);
    // Started again, the won level stays won: no undo, no second victory.
    r.form.reset();
    GameRun next;
    EXPECT_EQ(next.form->State.Level, 2);
    EXPECT_EQ(next.form->State.Solved, 1);
    EXPECT_EQ(next.form->State.Steps, 1);
    // Resuming a won level adds no entry of its own.
    EXPECT_EQ(next.form->SavedProgress.Solved.size(), 1u);
}

// Each round lets the save get one step further before calls fail, until a round completes it. If
// a save took 5 steps, rounds 1 to 5 would be cut short and round 6 would find 5 < 6 and end the
// loop.
TEST(Resume, ASaveStoppedAtAnyStepResumesTheOldOrTheNewPosition) {
    for (int step = 1;; ++step) {
        SCOPED_TRACE("every call fails from step " + std::to_string(step));
        GameDir dir;
        bool saved = false;
        {
            GameRun first;
            first.app.Key(kKeyEnter);
            first.app.Key(kKeyEnter);
            velmor::testing::FaultyCalls calls;
            calls.StopAtStep = step;
            // Installed only after "H" is picked up, so the steps counted begin with the slide's
            // own save.
            const velmor::testing::InstalledCalls installed(calls);
            first.app.Key(kKeyRight);  // the move's save stops at the step
            saved = calls.Steps < step;
            // What the dying game would still write is lost with it.
            first.form->Additions = false;
        }
        GameRun next;
        EXPECT_TRUE(next.app.Errors().empty()) << next.app.Errors()[0];
        const int steps = next.form->State.Steps;
        EXPECT_TRUE(steps == 0 || steps == 1);
        // The board must agree with the count: "H" in column 7 after one step, in column 2 after
        // none.
        EXPECT_EQ(next.form->State.Board[2][steps == 1 ? 7 : 2], 'H');
        // Only an uninterrupted save must give the new position; a stopped one may leave either.
        if (saved) {
            EXPECT_EQ(steps, 1);
            break;
        }
        ASSERT_LT(step, 100) << "the save never ends";
    }
}

TEST(Resume, AFileThatIsNoProgressOfTheseLevelsIsNamedAndKeptAside) {
    const struct Case {
        const char* what;
        std::function<void()> make;
        const char* says;
    } cases[] = {
        {"foreign", [] { std::ofstream(scores::kProgressFileName) << "my notes\r\n"; }, "is no progress file"},
        {"another level file",
         [] {
             {
                 GameRun first;
                 PlayTwoMoves(first);
             }
             // The run above has ended, so its progress was written for the level file as it stood
             // before this line.
             std::ofstream(game::kLevelFileName, std::ios::app) << "* one more level\r\n";
         },
         "another level file"},
    };
    for (const Case& c : cases) {
        GameDir dir;
        c.make();
        // Taken before the game starts, since the start moves the file aside; the kept copy must
        // match it byte for byte.
        const std::string before = FileText(scores::kProgressFileName);
        GameRun r;
        ASSERT_EQ(r.app.Errors().size(), 1u) << c.what;
        const std::string& message = r.app.Errors()[0];
        EXPECT_NE(message.find(scores::kProgressFileName), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(FileText(std::string(scores::kProgressFileName) + ".kept-1"), before) << c.what;
        EXPECT_EQ(r.form->State.Level, 1) << c.what;
        EXPECT_EQ(r.form->State.Steps, 0) << c.what;
    }
}

TEST(Resume, TheClassicGameNeitherReadsNorWritesProgress) {
    GameDir dir;
    {
        GameRun first;
        PlayTwoMoves(first);
    }
    const std::string saved = FileText(scores::kProgressFileName);
    // Without this check a missing file would read as empty both times, and the last comparison
    // would prove nothing.
    ASSERT_FALSE(saved.empty());
    GameRun classic(false);
    EXPECT_EQ(classic.form->State.Steps, 0);
    EXPECT_EQ(classic.form->State.Board[2][2], 'H');
    EXPECT_EQ(classic.form->Edit1.Text(), "NoName");
    PlayTwoMoves(classic);
    // Ending the game first brings any write made on closing into the comparison.
    classic.form.reset();
    EXPECT_EQ(FileText(scores::kProgressFileName), saved);
}

TEST(Resume, WithoutAProgressFileTheGameStartsAsUsual) {
    GameDir dir;
    GameRun r;
    EXPECT_TRUE(r.app.Errors().empty());
    EXPECT_EQ(r.form->State.Level, 1);
    EXPECT_EQ(r.form->Edit1.Text(), "NoName");
    // Checked with the game still open: starting alone creates no progress file.
    EXPECT_FALSE(std::filesystem::exists(scores::kProgressFileName));
}

}  // namespace
}  // namespace velmor::app::testing
