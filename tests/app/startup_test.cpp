// The startup sequence, its failures that no longer stop it, and the first repaint.
#include <gtest/gtest.h>

#include <filesystem>

#include "draw/animation.h"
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

TEST(Startup, TheWindowsDesignTimeProperties) {
    Game g;
    const TGameForm& f = *g.form;
    EXPECT_EQ(f.Caption, "Velmor");
    EXPECT_EQ(f.Left, 60);
    EXPECT_EQ(f.Top, 6);
    EXPECT_EQ(f.ClientWidth, 692);
    EXPECT_EQ(f.ClientHeight, 533);
    EXPECT_EQ(f.Color, platform::clBlack);
    EXPECT_EQ(f.Icon.Width(), 32);
    EXPECT_EQ(f.Icon.Height(), 32);
    EXPECT_EQ(f.Edit1.Left, 61);
    EXPECT_EQ(f.Edit1.Top, 440);
    EXPECT_EQ(f.Edit1.Width, 106);
    EXPECT_EQ(f.Edit1.Height, 26);
    EXPECT_EQ(f.Edit1.Color, platform::clSilver);
    EXPECT_EQ(f.Edit1.Font.Name, "Courier New");
    EXPECT_TRUE(f.Edit1.Font.Bold);
    EXPECT_EQ(f.Edit1.Font.PixelHeight(), 16);
    EXPECT_EQ(f.Edit1.MaxLength, 10);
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
        EXPECT_FALSE(form.FinishBitmap.Empty()) << c.missing;
        EXPECT_FALSE(form.Sprites[71].Empty()) << c.missing;
    }
}

TEST(Startup, SeveralMissingPicturesGiveOneErrorBoxNamingTheFirst) {
    GameDir dir;
    std::filesystem::remove("ab07.bmp");
    std::filesystem::remove("for03.bmp");
    std::filesystem::remove("finish.bmp");
    platform::HeadlessApplication app;
    TGameForm form(app);
    app.Run(form);
    ASSERT_EQ(app.Errors().size(), 1u);
    EXPECT_NE(app.Errors()[0].find("ab07.bmp"), std::string::npos) << app.Errors()[0];
    EXPECT_NE(app.Errors()[0].find("2 more"), std::string::npos) << app.Errors()[0];
    EXPECT_TRUE(form.Sprites[8].Empty());
    EXPECT_FALSE(form.Sprites[9].Empty());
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

TEST(AnimationPauseLength, TheCounterReadingFixesAWholeNumberOfSteps) {
    struct Case {
        std::int64_t reading;
        double delay;
    };
    const Case cases[] = {
        {0, 0.0}, {1'599'999'999'999, 0.0}, {3'200'000'000'000, 2.0}, {4'000'000'000'000, 2.0}, {-5'000'000'000'000, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DelayCountOf(c.reading), c.delay) << c.reading;
    }
}

TEST(AnimationPauseLength, TheReadingFillsThePauseWithWholeStepsAfterThePresentation) {
    struct Case {
        double stepMs;
        double presentMs;
        double delay;
    };
    const Case cases[] = {
        {5.0, 3.0, 2.0},      // (13 - 3) / 5 steps
        {3.0, 3.0, 3.0},      // 3.3 steps, cut to 3
        {0.5, 0.0, 26.0},     // no presentation to wait for
        {1.0, 20.0, 0.0},     // the presentation alone takes longer than the pause
        {0.0, 0.0, 0.0},      // a drawing too quick to measure gives no pause
        {1e-9, 0.0, 1e6},     // held at a million steps
    };
    for (const Case& c : cases) {
        const std::int64_t reading = PauseCounterReading(c.stepMs, c.presentMs);
        EXPECT_EQ(DelayCountOf(reading), c.delay) << c.stepMs << " ms a step, " << c.presentMs << " ms to present";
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
