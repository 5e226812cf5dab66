// The strip of controls below the picture: its size in both modes, its buttons doing what their
// keys do, and presses on it that never reach the game's own click areas.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "draw/level_list.h"
#include "draw/strip.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

using game::kKeyEnter;

// A press in the middle of a button, in the window's pixels.
void PressButton(Game& g, std::uint16_t key) {
    for (std::size_t i = 0; i < draw::kStripButtons.size(); ++i) {
        if (draw::kStripButtons[i].Key != key) continue;
        const game::Box box = draw::StripButtonBox(i);
        g.app.Click((box.Left + box.Right) / 2, game::kClientHeight + (box.Top + box.Bottom) / 2,
                    platform::MouseButton::Left);
        return;
    }
    ADD_FAILURE() << "no button for key " << key;
}

TEST(Strip, LiesBelowThePictureWithTheAdditionsOnly) {
    const Game on(0, kLevelLines, true);
    EXPECT_EQ(on.form->StripRows(), draw::kStripHeight);
    EXPECT_EQ(on.form->WindowHeight(), game::kClientHeight + draw::kStripHeight);
    std::vector<TColor> window;
    on.form->ComposeWindow(window);
    EXPECT_EQ(window.size(), static_cast<std::size_t>(game::kClientWidth * on.form->WindowHeight()));
    // The picture above the strip is the client area as it shows.
    const std::vector<TColor> screen = on.form->ComposeScreen();
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), window.begin()));
    // A button's corner on the strip.
    const game::Box undo = draw::StripButtonBox(0);
    EXPECT_EQ(
        window[static_cast<std::size_t>((game::kClientHeight + undo.Top + 2) * game::kClientWidth + undo.Left + 2)],
        platform::clSilver);

    const Game classic(0, kLevelLines, false);
    EXPECT_EQ(classic.form->StripRows(), 0);
    EXPECT_EQ(classic.form->WindowHeight(), game::kClientHeight);
}

TEST(Strip, ButtonsDoWhatTheirKeysDo) {
    Game g(0, kLevelLines, true);
    g.CommitName();
    g.app.Key(kKeyEnter);
    g.app.Key(game::kKeyRight);  // "H" from (2, 2) to (2, 7)
    const game::GameState& s = g.form->State;
    const std::uint16_t keyCode = s.KeyCode;
    PressButton(g, game::kKeyU);
    EXPECT_EQ(s.Steps, 0);
    EXPECT_EQ(s.Board[2][2], 'H');
    // The press reached none of the game's own handlers: the command code and the cell under
    // the press are as the last key left them.
    EXPECT_EQ(s.KeyCode, keyCode);
    EXPECT_EQ(s.TargetRow, 0);
    EXPECT_EQ(s.TargetCol, 0);
    PressButton(g, game::kKeyR);
    EXPECT_EQ(s.Steps, 1);
    PressButton(g, game::kKeyF5);
    EXPECT_EQ(s.Steps, 0);
    EXPECT_EQ(s.Board[2][2], 'H');
    PressButton(g, game::kKeyL);
    EXPECT_EQ(g.form->Screen, TGameForm::AdditionScreen::LevelList);
    PressButton(g, game::kKeyL);
    EXPECT_EQ(g.form->Screen, TGameForm::AdditionScreen::None);
    PressButton(g, game::kKeyF1);
    EXPECT_EQ(g.form->Screen, TGameForm::AdditionScreen::Help);
    PressButton(g, game::kKeyF1);
    EXPECT_EQ(g.form->Screen, TGameForm::AdditionScreen::None);
}

TEST(Strip, APressBesideTheButtonsOrOverThePanelDoesNothing) {
    Game g(0, kLevelLines, true);
    g.CommitName();
    g.app.Key(kKeyEnter);
    g.app.Key(game::kKeyRight);
    const std::vector<TColor> before = g.form->Canvas.Pixels();
    // Between two buttons, and right of them.
    const game::Box first = draw::StripButtonBox(0);
    g.app.Click(first.Right + 2, game::kClientHeight + 20, platform::MouseButton::Left);
    g.app.Click(680, game::kClientHeight + 20, platform::MouseButton::Left);
    EXPECT_EQ(g.form->State.Steps, 1);
    EXPECT_EQ(g.form->Canvas.Pixels(), before);
    // With the high-score panel up the buttons wait, as their keys do.
    g.app.Key('H');
    ASSERT_EQ(g.form->State.ScorePanelShown, 1);
    PressButton(g, game::kKeyU);
    EXPECT_EQ(g.form->State.Steps, 1);
    EXPECT_EQ(g.form->State.ScorePanelShown, 1);
}

TEST(Strip, ShowsThePlayersBestOnTheLevel) {
    Game g(0, kLevelLines, true);
    const std::vector<TColor> unsolved = g.form->Strip.Pixels();
    g.form->SavedProgress.Solved[1] = {*game::ParseMove("r2c2R"), *game::ParseMove("r4c3U")};
    g.app.Paint();
    EXPECT_NE(g.form->Strip.Pixels(), unsolved);
}

TEST(Par, ComesFromStoredSolutionsThatBelongToTheLevels) {
    const struct Case {
        const char* what;
        const char* solutions;
        bool known;
    } cases[] = {
        {"level 2 in one move", "# level, moves, the moves\r\n2 1 r4c2U\r\n", true},
        {"a solution that does not win", "2 1 r2c2R\r\n", false},
        {"no solutions file", nullptr, false},
    };
    for (const Case& c : cases) {
        GameDir dir;
        if (c.solutions) std::ofstream("solutions.txt", std::ios::binary) << c.solutions;
        platform::HeadlessApplication app;
        TGameForm form(app);
        app.Run(form);
        EXPECT_TRUE(app.Errors().empty()) << c.what;
        EXPECT_EQ(form.Par.contains(2), c.known) << c.what;
        if (c.known) {
            EXPECT_EQ(form.Par.at(2), 1) << c.what;
        }
        // The strip of level 2 shows it: its picture differs from one without a par.
        app.Key(kKeyEnter);
        app.Key(game::kKeyPgUp);
        app.Key(game::kKeySpace);
        const std::vector<TColor> withPar = form.Strip.Pixels();
        form.Par.clear();
        app.Paint();
        EXPECT_EQ(form.Strip.Pixels() != withPar, c.known) << c.what;
    }
    // Under --classic there is no par to show.
    GameDir dir;
    std::ofstream("solutions.txt", std::ios::binary) << "2 1 r4c2U\r\n";
    platform::HeadlessApplication app;
    TGameForm classic(app);
    classic.Additions = false;
    app.Run(classic);
    EXPECT_TRUE(classic.Par.empty());
}

TEST(Par, TheListShowsIt) {
    draw::LevelListRow row;
    row.Level = 2;
    row.Name = "2.METHANE";
    EXPECT_EQ(draw::LevelRowText(row).find("par"), std::string::npos);
    row.Par = 4;
    row.Solved = true;
    row.Best = 5;
    const std::string text = draw::LevelRowText(row);
    EXPECT_NE(text.find("par 4"), std::string::npos) << text;
    EXPECT_NE(text.find("best 5"), std::string::npos) << text;
    EXPECT_EQ(text[0], '*');
}

}  // namespace
}  // namespace velmor::app::testing
