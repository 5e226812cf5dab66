// The startup sequence, its failures that no longer stop it, and the first repaint.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

#include "draw/animation.h"
#include "scores/score_file.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

TEST(Startup, LoadsLevelOneAndGivesTheNameBoxTheFocus) {
    Game g(2);
    const game::GameState& s = g.form->State;
    EXPECT_TRUE(g.app.Errors().empty());
    EXPECT_EQ(s.LevelCount, 4);
    EXPECT_EQ(s.Level, 1);
    EXPECT_EQ(s.ChosenLevel, 1);
    EXPECT_EQ(s.ScoreLevel, 1);
    EXPECT_EQ(s.BoardRows, 5);
    EXPECT_EQ(s.BoardWidth, 9);
    EXPECT_EQ(s.CursorRow, 2);
    EXPECT_EQ(s.CursorCol, 2);
    EXPECT_EQ(s.Selected, 0);
    EXPECT_EQ(s.DelayCount, 2.0);
    EXPECT_EQ(s.StartDir, std::filesystem::current_path().string());
    EXPECT_TRUE(g.form->MediaPlayer1->IsOpen());
    EXPECT_EQ(g.form->FocusedControl(), &g.form->Edit1);
    EXPECT_EQ(g.form->Edit1.Text(), "NoName");
    EXPECT_FALSE(g.form->Timer1.Enabled());
    EXPECT_EQ(g.form->Timer1.Interval(), 2700);
    // The first repaint drew the board: the wall sprite in cell (1, 1) at (176, 6).
    EXPECT_EQ(g.Pixel(176, 6), SpriteColour(1));
    EXPECT_EQ(g.Pixel(175, 6), platform::clBlack);
}

TEST(Startup, TheWindowShowsTheWholePictureWithTheNameBoxBesideItsLabel) {
    Game g;
    TGameForm& f = *g.form;
    // The title bar names the game; the window shows the whole canvas, and it has an icon of
    // its own even where the game directory holds none.
    EXPECT_EQ(f.Caption, "Velmor");
    EXPECT_EQ(f.ClientWidth, platform::Canvas::kWidth);
    EXPECT_EQ(f.ClientHeight, platform::Canvas::kHeight);
    EXPECT_EQ(f.Icon.Width(), 32);
    EXPECT_EQ(f.Icon.Height(), 32);

    // The name box is what the screen shows above the canvas. It covers nothing the first
    // repaint drew, lies in the name area (so that a press around it keeps the focus in it),
    // right of its label "Name:", and shows its text on silver.
    const std::vector<TColor> screen = f.ComposeScreen();
    const std::vector<TColor>& canvas = f.Canvas.Pixels();
    const int width = platform::Canvas::kWidth;
    int left = width;
    int top = platform::Canvas::kHeight;
    int right = -1;
    int bottom = -1;
    int boxPixels = 0;
    int silver = 0;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] == canvas[i]) {
            continue;
        }
        const int x = static_cast<int>(i) % width;
        const int y = static_cast<int>(i) / width;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        ++boxPixels;
        silver += screen[i] == platform::clSilver ? 1 : 0;
        EXPECT_EQ(canvas[i], platform::clBlack) << "the box hides what the panel drew at " << x << ", " << y;
    }
    ASSERT_GT(boxPixels, 0);
    EXPECT_TRUE(game::kNameArea.Contains(left, top)) << left << ", " << top;
    EXPECT_TRUE(game::kNameArea.Contains(right, bottom)) << right << ", " << bottom;
    EXPECT_GT(silver, boxPixels / 3);
    int labelPixels = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < left; ++x) {
            labelPixels += g.Pixel(x, y) == platform::clAqua ? 1 : 0;
        }
    }
    EXPECT_GT(labelPixels, 20) << "the label stands left of the box";

    // The name is written in letters 16 pixels high, bold, and is kept to the 10 characters
    // that a score record holds of it.
    EXPECT_EQ(f.Edit1.Font.PixelHeight(), 16);
    EXPECT_TRUE(f.Edit1.Font.Bold);
    g.app.Type("ABCDEFGHIJKL");
    EXPECT_EQ(f.Edit1.Text(), "ABCDEFGHIJ");
}

TEST(Startup, TheIconFileIsUsedWhenTheGameDirectoryHasOne) {
    GameDir dir;
    GameDir::WriteSolid("velmor_icon.bmp", 32, 32, platform::clRed);
    platform::HeadlessApplication app;
    TGameForm form(app);
    ASSERT_EQ(form.Icon.Width(), 32);
    EXPECT_EQ(form.Icon.PixelAt(0, 0), platform::clRed);
    EXPECT_EQ(form.Icon.PixelAt(16, 16), platform::clRed);
}

TEST(Startup, AFailedStepIsReportedAndTheRestStillRuns) {
    struct Case {
        const char* missing;
    };
    const Case cases[] = {{"ab05.bmp"}, {"button.bmp"}, {"dazodar.wav"}};
    for (const Case& c : cases) {
        GameDir dir;
        std::filesystem::remove(c.missing);
        platform::HeadlessApplication app;
        app.SetDrawingTimeMs(PauseStepMs(3));
        TGameForm form(app);
        app.Run(form);
        ASSERT_EQ(app.Errors().size(), 1u) << c.missing;
        EXPECT_NE(app.Errors()[0].find(c.missing), std::string::npos) << app.Errors()[0];
        // The steps after the failed one ran: the initial values and the pause.
        EXPECT_EQ(form.State.CursorRow, 2) << c.missing;
        EXPECT_EQ(form.State.ChosenLevel, 1) << c.missing;
        EXPECT_EQ(form.State.DelayCount, 3.0) << c.missing;
        // Pictures after a missing one in the load order are loaded all the same.
        EXPECT_FALSE(form.Pictures.FinishBitmap.Empty()) << c.missing;
        EXPECT_FALSE(form.Pictures.Sprites[71].Empty()) << c.missing;
    }
}

TEST(Startup, SeveralMissingPicturesGiveOneErrorBoxNamingEach) {
    GameDir dir;
    std::filesystem::remove("ab07.bmp");
    std::filesystem::remove("for03.bmp");
    std::filesystem::remove("finish.bmp");
    platform::HeadlessApplication app;
    TGameForm form(app);
    app.Run(form);
    ASSERT_EQ(app.Errors().size(), 1u);
    EXPECT_EQ(app.Errors()[0], "ab07.bmp: file not found\nfor03.bmp: file not found\nfinish.bmp: file not found");
    EXPECT_TRUE(form.Pictures.Sprites[8].Empty());
    EXPECT_FALSE(form.Pictures.Sprites[9].Empty());
}

TEST(Startup, MoreThanTenMissingPicturesExplainTenAndNameTheRest) {
    GameDir dir;
    for (int n = 0; n < 13; ++n) {
        std::filesystem::remove(game::SpriteFileName(n));
    }
    platform::HeadlessApplication app;
    TGameForm form(app);
    app.Run(form);
    ASSERT_EQ(app.Errors().size(), 1u);
    std::string expected;
    for (int n = 0; n < 10; ++n) {
        expected += game::SpriteFileName(n) + ": file not found\n";
    }
    expected += "(and 3 more picture files could not be loaded: ab10.bmp, ab11.bmp, ab12.bmp)";
    EXPECT_EQ(app.Errors()[0], expected);
}

TEST(Startup, HugePicturesArePastTheMemoryLimitAndEachIsNamed) {
    // Every picture 4096 x 4096, 64 MB of pixels each (a bit a pixel keeps the files small): the
    // first one takes all the pictures may use, and every other is refused before decoding.
    GameDir dir;
    const std::vector<platform::TColor> palette = {platform::clRed, platform::clBlue};
    platform::testing::WriteFile(
        "huge.bmp", platform::testing::MakeBmp(4096, 4096, 1, palette, std::vector<std::uint32_t>(4096 * 4096)));
    std::vector<std::string> names;
    for (int k = 1; k <= game::kSpritesCount; ++k) names.push_back(game::SpritesFileName(k));
    names.insert(names.end(), {game::kButtonFileName, game::kTitleFileName, game::kFinishFileName});
    for (const std::string& name : names) {
        std::filesystem::remove(name);
        std::filesystem::create_hard_link("huge.bmp", name);
    }
    platform::HeadlessApplication app;
    TGameForm form(app);
    app.Run(form);
    EXPECT_EQ(form.Pictures.Sprites[1].Width(), 4096);
    EXPECT_TRUE(form.Pictures.Sprites[2].Empty());
    EXPECT_TRUE(form.Pictures.FinishBitmap.Empty());
    ASSERT_EQ(app.Errors().size(), 1u);
    const std::string& box = app.Errors()[0];
    EXPECT_EQ(box.rfind("ab01.bmp: not loaded: its 4096 x 4096 pixels would take the pictures past the 64 MB they "
                        "may use together\n",
                        0),
              0u)
        << box;
    for (std::size_t i = 1; i < names.size(); ++i) {
        EXPECT_NE(box.find(names[i]), std::string::npos) << names[i] << " in " << box;
    }
}

TEST(Startup, AnIconOfMoreThan1024PixelsEitherWayGivesWayToTheDrawnOne) {
    GameDir dir;
    platform::testing::WriteFile("velmor_icon.bmp",
                                 platform::testing::MakeBmp(1025, 1024, 1, {platform::clRed, platform::clRed},
                                                            std::vector<std::uint32_t>(1025 * 1024)));
    platform::HeadlessApplication app;
    TGameForm form(app);
    EXPECT_EQ(form.Icon.Width(), 32);
}

TEST(Startup, WithoutALevelFileTheBoardIsEmptyAndTheKeysStillWork) {
    GameDir dir;
    std::filesystem::remove("DAZODAR.TXT");
    platform::HeadlessApplication app;
    TGameForm form(app);
    app.Run(form);
    EXPECT_TRUE(app.Errors().empty());
    EXPECT_EQ(form.State.LevelCount, 0);
    EXPECT_EQ(form.State.BoardRows, 0);
    app.Key(game::kKeyEnter);  // leaves the name box
    // A jump on a board without atoms gives up instead of searching for ever.
    app.KeyDown(game::kKeyCtrl);
    app.Key(game::kKeyRight);
    app.KeyUp(game::kKeyCtrl);
    EXPECT_EQ(form.State.CursorRow, 2);
    EXPECT_EQ(form.State.CursorCol, 2);
}

TEST(Startup, AFileThatCannotBeReadNeverStopsTheStartNorCostsTheRecords) {
    // Each bad file is named once in an error box, the start completes, and the score file is
    // left exactly as it was, however often the panel is shown and repainted.
    struct Case {
        std::string what;
        std::string file;
        bool pipe;
        std::string says;
    };
    const Case cases[] = {
        {"score file is a folder", "VELMORRES.TXT", false, "VELMORRES.TXT is a folder, not a file"},
        {"score file is a pipe", "VELMORRES.TXT", true, "VELMORRES.TXT is a named pipe, not a file"},
        {"level file is a folder", "DAZODAR.TXT", false,
         "DAZODAR.TXT is a folder, not a file. The levels cannot be read from it, so the board stays empty."},
        {"level file is a pipe", "DAZODAR.TXT", true,
         "DAZODAR.TXT is a named pipe, not a file. The levels cannot be read from it, so the board stays empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        std::filesystem::remove(c.file);
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(c.file.c_str(), 0644), 0);
        } else {
            std::filesystem::create_directory(c.file);
        }
        platform::HeadlessApplication app;
        TGameForm form(app);
        app.Run(form);
        ASSERT_EQ(app.Errors().size(), 1u);
        EXPECT_NE(app.Errors()[0].find(c.says), std::string::npos) << app.Errors()[0];
        const game::GameState& s = form.State;
        EXPECT_EQ(s.CursorRow, 2);
        EXPECT_EQ(s.CursorCol, 2);
        EXPECT_EQ(s.Level, 1);
        EXPECT_EQ(s.ChosenLevel, 1);
        EXPECT_FALSE(form.Pictures.FinishBitmap.Empty());
        EXPECT_TRUE(form.MediaPlayer1->IsOpen());
        const bool levelsRead = c.file != "DAZODAR.TXT";
        EXPECT_EQ(s.LevelCount, levelsRead ? 4 : 0);
        EXPECT_EQ(s.BoardRows, levelsRead ? 5 : 0);

        // The panel is shown and repainted, a level is started: no further box, nothing written.
        app.Key(game::kKeyEnter);
        app.Key('H');
        app.Paint();
        app.Key(game::kKeyEsc);
        app.Key(game::kKeySpace);
        EXPECT_EQ(app.Errors().size(), 1u);
        EXPECT_FALSE(app.Terminated());
        EXPECT_EQ(s.CursorRow, 2);
        EXPECT_EQ(std::filesystem::is_directory(c.file), !c.pipe);
        EXPECT_EQ(std::filesystem::is_fifo(c.file), c.pipe);
    }
}

TEST(Startup, AResultWonWhileTheScoreFileCannotBeReadIsKeptButNotSaved) {
    GameDir dir;
    std::filesystem::create_directory("VELMORRES.TXT");
    platform::HeadlessApplication app;
    TGameForm form(app);
    app.Run(form);
    ASSERT_EQ(app.Errors().size(), 1u);
    EXPECT_NE(app.Errors()[0].find("No result is saved"), std::string::npos) << app.Errors()[0];
    // Level 2: "O" slides up under "H" and completes the molecule.
    app.Key(game::kKeyEnter);
    app.Key(game::kKeyPgUp);
    app.Key(game::kKeySpace);
    app.Key(game::kKeyDown);
    app.Key(game::kKeyDown);
    app.Key(game::kKeyEnter);
    app.Key(game::kKeyUp);
    ASSERT_EQ(form.State.Solved, 1);
    app.Wait(6000);
    EXPECT_EQ(form.State.ScorePanelShown, 1);
    EXPECT_EQ(form.State.ScoreTable, std::vector<std::string>{scores::ScoreRecord("NoName", 1)});
    EXPECT_EQ(app.Errors().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory("VELMORRES.TXT"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("VELMORRES.TXT"), {}), 0);
}

TEST(AnimationPauseLength, TheCounterReadingFixesAWholeNumberOfSteps) {
    struct Case {
        std::int64_t reading;
        double delay;
    };
    const Case cases[] = {
        {0, 0.0},
        {1'599'999'999'999, 0.0},
        {3'200'000'000'000, 2.0},
        {4'000'000'000'000, 2.0},
        {-5'000'000'000'000, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(draw::DelayCountOf(c.reading), c.delay) << c.reading;
    }
}

TEST(AnimationPauseLength, TheReadingFillsThePauseWithWholeStepsAfterThePresentation) {
    struct Case {
        double stepMs;
        double presentMs;
        double delay;
    };
    // Four frames a cell reach the screen over its six pauses: each pays for two thirds of a
    // presentation.
    const Case cases[] = {
        {5.0, 3.0, 2.0},   // (13 - 2) / 5 = 2.2 steps, cut to 2
        {3.0, 3.0, 3.0},   // 3.67 steps, cut to 3
        {1.0, 4.0, 10.0},  // 13 - 2.67
        {0.5, 0.0, 26.0},  // no presentation to wait for
        {1.0, 30.0, 0.0},  // the presentations alone take longer than the pauses
        {0.0, 0.0, 0.0},   // a drawing too quick to measure gives no pause
        {1e-9, 0.0, 1e6},  // held at a million steps
    };
    for (const Case& c : cases) {
        const std::int64_t reading = draw::PauseCounterReading(c.stepMs, c.presentMs);
        EXPECT_EQ(draw::DelayCountOf(reading), c.delay)
            << c.stepMs << " ms a step, " << c.presentMs << " ms to present";
    }
}

TEST(AnimationPauseLength, StartupMeasuresThePausesDrawingAndThePresentation) {
    GameDir dir;
    platform::HeadlessApplication app;
    app.SetDrawingTimeMs(5.0);
    app.SetPresentTimeMs(3.0);
    TGameForm form(app);
    app.Run(form);
    EXPECT_EQ(form.State.DelayCount, 2.0);
}

}  // namespace
}  // namespace velmor::app::testing
