// The victory on the virtual clock: the screen, its closing by key, press, tick or music, and the saved result.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scores/score_file.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

using platform::MouseButton;

// A tune of silence lasting exactly `milliseconds`, replacing the short one of the game directory.
void WriteTuneLasting(int milliseconds) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open("dazodar.wav", SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const std::vector<short> samples(static_cast<std::size_t>(milliseconds) * 8, 0);
    sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

std::string FileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A game whose music lasts `tuneMs`, or has no music file at all when it is 0.
struct VictoryGame {
    explicit VictoryGame(int tuneMs) {
        if (tuneMs > 0) {
            WriteTuneLasting(tuneMs);
        } else {
            std::filesystem::remove("dazodar.wav");
        }
        form = std::make_unique<TGameForm>(app);
        form->Additions = AdditionsInTests();
        app.Run(*form);
        app.Key(game::kKeyEnter);  // the name "NoName" is committed
    }
    ~VictoryGame() { form.reset(); }

    // Starts level 2 and solves it in one move by the mouse: "O" slides up under "H".
    void StartAndWinLevelTwo() {
        form->State.ChosenLevel = 2;
        app.Key(game::kKeySpace);
        app.Press(36 * 2 + 158, 36 * 4 - 12, MouseButton::Left);  // selects "O" at (4, 2)
        app.Press(36 * 2 + 158, 36 * 3 - 12, MouseButton::Left);  // the floor above: slides it up
    }

    TColor Pixel(int x, int y) const { return form->Canvas.Pixel(x, y).value(); }

    GameDir dir;
    platform::HeadlessApplication app;
    std::unique_ptr<TGameForm> form;
};

const std::string kRecord = scores::ScoreRecord("NoName", 1);

// What the board with the banner and the high-score panel over it look like after the screen.
void ExpectBackOnTheBoardWithThePanel(const VictoryGame& g) {
    const TGameForm& f = *g.form;
    const game::GameState& s = f.State;
    EXPECT_EQ(s.VictoryShown, 0);
    EXPECT_EQ(s.ScorePanelShown, 1);
    EXPECT_TRUE(s.VictoryBanner);
    EXPECT_EQ(s.Selected, 0);
    EXPECT_EQ(s.ScoreLevel, 2);
    EXPECT_FALSE(f.Timer1.Enabled());
    EXPECT_TRUE(f.Edit1.Visible());
    EXPECT_EQ(f.VictoryPlayRequest, 0);
    // The banner on the side panel, the panel's grey box and the new record on silver.
    EXPECT_EQ(g.Pixel(11, 270), platform::clRed);
    EXPECT_EQ(g.Pixel(210, 44), platform::clGray);
    EXPECT_EQ(g.Pixel(244, 99), platform::clSilver);
    ASSERT_EQ(s.ScoreTable.size(), 1u);
    EXPECT_EQ(s.ScoreTable[0], kRecord);
    // The file holds the record in level 2's section, and memory agrees with the file.
    const std::string text = FileText(scores::kScoreFileName);
    EXPECT_NE(text.find(scores::LevelHeaderText(2) + "\r\n" + kRecord + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(scores::ScoreFileText(s.ScoreLines), text);
}

TEST(Victory, TheSequenceRecordsAndOpensTheScreen) {
    VictoryGame g(20000);
    TGameForm& f = *g.form;
    g.StartAndWinLevelTwo();
    const game::GameState& s = f.State;
    EXPECT_EQ(s.Solved, 1);
    EXPECT_EQ(s.VictoryShown, 1);
    EXPECT_EQ(s.TimerTicks, 0);
    EXPECT_TRUE(f.Timer1.Enabled());
    EXPECT_FALSE(f.Edit1.Visible());
    EXPECT_EQ(f.FocusedControl(), nullptr);
    EXPECT_TRUE(f.MediaPlayer1->IsPlaying());
    EXPECT_EQ(f.VictoryPlayRequest, 1);
    // The result is in the table, the banner waits for the screen to close.
    ASSERT_EQ(s.ScoreTable.size(), 1u);
    EXPECT_EQ(s.ScoreTable[0], kRecord);
    EXPECT_FALSE(s.VictoryBanner);
    // Two pictures on black: the test pictures are white, 40 x 20.
    EXPECT_EQ(g.Pixel(24, 40), platform::clWhite);
    EXPECT_EQ(g.Pixel(63, 59), platform::clWhite);
    EXPECT_EQ(g.Pixel(185, 440), platform::clWhite);
    EXPECT_EQ(g.Pixel(64, 40), platform::clBlack);
    EXPECT_EQ(g.Pixel(300, 300), platform::clBlack);
    EXPECT_EQ(g.Pixel(11, 270), platform::clBlack);  // the banner went with the clearing
    EXPECT_TRUE(g.app.Errors().empty());
    // The result is in the file while the screen is still up, so that a game closed now keeps it.
    const std::string text = FileText(scores::kScoreFileName);
    EXPECT_NE(text.find(scores::LevelHeaderText(2) + "\r\n" + kRecord + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(scores::ScoreFileText(s.ScoreLines), text);
}

TEST(Victory, TheFirstTickOnlyCountsAndTheSecondCloses) {
    VictoryGame g(20000);
    TGameForm& f = *g.form;
    g.StartAndWinLevelTwo();
    ASSERT_EQ(f.State.VictoryShown, 1);
    g.app.Wait(2699);
    EXPECT_EQ(f.State.TimerTicks, 0);
    g.app.Wait(1);
    EXPECT_EQ(f.State.TimerTicks, 1);
    EXPECT_EQ(f.State.VictoryShown, 1);
    EXPECT_EQ(g.Pixel(24, 40), platform::clWhite);
    g.app.Wait(2699);
    EXPECT_EQ(f.State.VictoryShown, 1);
    g.app.Wait(1);
    ExpectBackOnTheBoardWithThePanel(g);
    // The music plays on after the screen; its end changes nothing any more.
    EXPECT_TRUE(f.MediaPlayer1->IsPlaying());
    g.app.Wait(20000);
    EXPECT_FALSE(f.MediaPlayer1->IsPlaying());
    EXPECT_EQ(f.State.ScorePanelShown, 1);
}

TEST(Victory, AKeyOrAPressClosesTheScreenAtOnce) {
    struct Case {
        const char* how;
        void (*close)(VictoryGame&);
    };
    const Case cases[] = {
        {"a letter key", [](VictoryGame& g) { g.app.Key('A'); }},
        {"Esc", [](VictoryGame& g) { g.app.Key(game::kKeyEsc); }},
        {"Ctrl", [](VictoryGame& g) { g.app.Key(game::kKeyCtrl); }},
        {"a left press on the board", [](VictoryGame& g) { g.app.Click(400, 200, MouseButton::Left); }},
        {"a middle press", [](VictoryGame& g) { g.app.Click(400, 200, MouseButton::Middle); }},
        {"a press in the name area", [](VictoryGame& g) { g.app.Click(100, 450, MouseButton::Left); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        VictoryGame g(20000);
        g.StartAndWinLevelTwo();
        ASSERT_EQ(g.form->State.VictoryShown, 1);
        const auto cursorRow = g.form->State.CursorRow;
        c.close(g);
        EXPECT_FALSE(g.app.Terminated());
        EXPECT_EQ(g.form->State.CursorRow, cursorRow);
        ExpectBackOnTheBoardWithThePanel(g);
    }
}

TEST(Victory, TheEndOfItsOwnMusicClosesTheScreen) {
    VictoryGame g(4000);
    TGameForm& f = *g.form;
    g.StartAndWinLevelTwo();
    g.app.Wait(3999);
    EXPECT_EQ(f.State.VictoryShown, 1);
    EXPECT_EQ(f.State.TimerTicks, 1);
    g.app.Wait(1);
    ExpectBackOnTheBoardWithThePanel(g);
}

TEST(Victory, WithoutMusicTheScreenStillOpensAndCloses) {
    struct Case {
        const char* why;
        bool removeFile;
        bool closeKey;
    };
    const Case cases[] = {
        {"music file missing, closed by the second tick", true, false},
        {"music file missing, closed by a key", true, true},
        {"player closed by a deactivation, closed by the second tick", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        VictoryGame g(c.removeFile ? 0 : 20000);
        TGameForm& f = *g.form;
        const std::size_t startupErrors = g.app.Errors().size();
        EXPECT_EQ(startupErrors, c.removeFile ? 1u : 0u);
        if (!c.removeFile) {
            f.FormDeactivate();
            ASSERT_FALSE(f.MediaPlayer1->IsOpen());
        }
        g.StartAndWinLevelTwo();
        EXPECT_EQ(f.State.VictoryShown, 1);
        EXPECT_EQ(f.VictoryPlayRequest, 0);
        EXPECT_TRUE(f.Timer1.Enabled());
        EXPECT_FALSE(f.Edit1.Visible());
        EXPECT_EQ(g.Pixel(24, 40), platform::clWhite);
        if (c.closeKey) {
            g.app.Key(game::kKeySpace);
        } else {
            g.app.Wait(2700);
            EXPECT_EQ(f.State.VictoryShown, 1);
            g.app.Wait(2700);
        }
        ExpectBackOnTheBoardWithThePanel(g);
        // No error box for the missing music beyond the one at startup.
        EXPECT_EQ(g.app.Errors().size(), startupErrors);
    }
}

TEST(Victory, AnEarlierVictorysMusicNeitherClosesANewScreenNorActsLater) {
    VictoryGame g(4000);
    TGameForm& f = *g.form;
    g.StartAndWinLevelTwo();
    const std::uint64_t musicStart = g.app.NowMs();
    g.app.Key(game::kKeyEnter);  // leaves the screen early; the music plays on
    ASSERT_EQ(f.State.VictoryShown, 0);
    g.app.Key(game::kKeyEnter);  // closes the panel

    // A second victory while the first music runs: the replaced request's notice must not close it.
    g.StartAndWinLevelTwo();
    ASSERT_EQ(f.State.VictoryShown, 1);
    EXPECT_EQ(f.VictoryPlayRequest, 2);
    g.app.Wait(0);
    EXPECT_EQ(f.State.VictoryShown, 1);
    g.app.Key(game::kKeyEnter);
    g.app.Key(game::kKeyEnter);

    // The level is started again and an atom picked up; then the music ends.
    g.app.Key(game::kKeySpace);
    EXPECT_FALSE(f.State.VictoryBanner);
    g.app.Key(game::kKeyEnter);
    ASSERT_EQ(f.State.Selected, 1);
    ASSERT_GT(musicStart + 4000, g.app.NowMs());
    g.app.Wait(musicStart + 4000 - g.app.NowMs());
    EXPECT_FALSE(f.MediaPlayer1->IsPlaying());
    EXPECT_EQ(f.State.Selected, 1);
    EXPECT_FALSE(f.State.VictoryBanner);
    EXPECT_EQ(f.State.ScorePanelShown, 0);
    EXPECT_EQ(f.State.VictoryShown, 0);
}

TEST(Victory, AScoreFileThatCannotBeWrittenIsReportedOnceAndTheResultKept) {
    VictoryGame g(20000);
    TGameForm& f = *g.form;
    {
        std::ofstream out(scores::kScoreFileName, std::ios::binary);
        out << scores::ScoreFileText(scores::FreshScoreLines(4));
    }
    ::chmod(scores::kScoreFileName, 0444);
    f.ReadScoreFile();
    const std::string before = FileText(scores::kScoreFileName);

    g.StartAndWinLevelTwo();
    g.app.Key(game::kKeyEnter);
    ASSERT_EQ(f.State.ScorePanelShown, 1);
    ASSERT_EQ(g.app.Errors().size(), 1u);
    EXPECT_NE(g.app.Errors()[0].find(scores::kScoreFileName), std::string::npos) << g.app.Errors()[0];
    EXPECT_EQ(FileText(scores::kScoreFileName), before);

    // Repaints save again while the panel is up, and the panel is asked for again: no new box,
    // and the table loaded afresh from memory still holds the result.
    g.app.Paint();
    g.app.Key(game::kKeyEnter);
    g.app.Key('H');
    EXPECT_EQ(g.app.Errors().size(), 1u);
    ASSERT_EQ(f.State.ScoreTable.size(), 1u);
    EXPECT_EQ(f.State.ScoreTable[0], kRecord);
    EXPECT_EQ(FileText(scores::kScoreFileName), before);

    // Once the file can be written again, the kept result reaches it.
    ::chmod(scores::kScoreFileName, 0644);
    g.app.Paint();
    EXPECT_NE(FileText(scores::kScoreFileName).find(kRecord), std::string::npos);
}

}  // namespace
}  // namespace velmor::app::testing
