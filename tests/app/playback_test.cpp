// The best solution played move by move from the level list: the playback's own steps on a board
// of its own, forward and back through the slide rule; the list's offer; a playback that leaves
// the game in play, its history, its count and the player's files as they were; and the classic
// game, which has none of it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/solution_playback.h"
#include "draw/level_list.h"
#include "game/level_file.h"
#include "scores/progress_file.h"
#include "tests/app/game_dir.h"

namespace velmor::app::testing {
namespace {

using Kind = SolutionPlayback::Kind;
using Screen = TGameForm::AdditionScreen;

std::vector<game::Move> Moves(std::initializer_list<const char*> words) {
    std::vector<game::Move> moves;
    for (const char* word : words) moves.push_back(*game::ParseMove(word));
    return moves;
}

// Level 1 of the tests' levels won in three moves: "H" right to (2, 7), "O" up to (2, 3) and
// right to (2, 6), beside it.
const std::vector<game::Move> kLevel1Win = Moves({"r2c2R", "r4c3U", "r2c3R"});

// Level `level` of the tests' levels as a level start leaves it.
game::GameState LevelStart(int level) {
    game::GameState state;
    state.Level = static_cast<std::uint8_t>(level);
    game::LoadLevel(state, game::kLevelFileName);
    state.CursorRow = game::kStartCursorRow;
    state.CursorCol = game::kStartCursorCol;
    return state;
}

// The board after the first `count` of `moves`, played by the slide rule alone.
game::BoardGrid BoardAfter(int level, const std::vector<game::Move>& moves, int count) {
    game::GameState state = LevelStart(level);
    for (int m = 0; m < count; ++m) EXPECT_TRUE(game::PlayMove(state, moves[m]));
    return state.Board;
}

std::string FileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SolutionPlayback, StepsForwardAndBackThroughTheStoredMoves) {
    GameDir dir;
    const game::GameState start = LevelStart(1);
    SolutionPlayback::Made made = SolutionPlayback::Make(Kind::Optimal, start, kLevel1Win);
    ASSERT_TRUE(made.Playback.has_value()) << made.Problem;
    SolutionPlayback& playback = *made.Playback;
    EXPECT_EQ(playback.Count(), 3);
    EXPECT_EQ(playback.Line(), "Best solution: the start, 3 moves");

    // Each step as a table: what is pressed, and how many moves then stand on the board.
    const struct Step {
        const char* what;
        void (SolutionPlayback::*step)();
        int shown;
        const char* line;
    } steps[] = {
        {"back at the start stays", &SolutionPlayback::Back, 0, "Best solution: the start, 3 moves"},
        {"one on", &SolutionPlayback::Forward, 1, "Best solution: move 1 of 3"},
        {"two on", &SolutionPlayback::Forward, 2, "Best solution: move 2 of 3"},
        {"one back", &SolutionPlayback::Back, 1, "Best solution: move 1 of 3"},
        {"to the end", &SolutionPlayback::ToEnd, 3, "Best solution: move 3 of 3, the molecule stands"},
        {"on at the end stays", &SolutionPlayback::Forward, 3, "Best solution: move 3 of 3, the molecule stands"},
        {"back from the end", &SolutionPlayback::Back, 2, "Best solution: move 2 of 3"},
        {"to the start", &SolutionPlayback::ToStart, 0, "Best solution: the start, 3 moves"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        (playback.*s.step)();
        EXPECT_EQ(playback.Shown(), s.shown);
        EXPECT_EQ(playback.Board().Board, BoardAfter(1, kLevel1Win, s.shown));
        EXPECT_EQ(playback.Board().Steps, s.shown);
        EXPECT_EQ(playback.Line(), s.line);
        if (s.shown > 0) {
            // The cursor stands on the atom last moved, picked up, as after a slide in play.
            const game::CellPos stop = game::TraceSlide(LevelStart(1), kLevel1Win[0].Cell, kLevel1Win[0].Dir).Stop();
            if (s.shown == 1) {
                EXPECT_EQ(playback.Board().CursorRow, stop.Row);
                EXPECT_EQ(playback.Board().CursorCol, stop.Col);
            }
            EXPECT_EQ(playback.Board().Selected, 1);
        } else {
            EXPECT_EQ(playback.Board().Selected, 0);
        }
    }

    // The slide back carries the last atom from where it stopped to where it began.
    playback.Forward();
    const std::optional<game::SlidePath> back = playback.BackSlide();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->From, (game::CellPos{2, 7}));
    EXPECT_EQ(back->Stop(), kLevel1Win[0].Cell);
    EXPECT_EQ(playback.NextAtom(), kLevel1Win[1].Cell);
    EXPECT_EQ(playback.NextSlide()->Stop(), (game::CellPos{2, 3}));
}

TEST(SolutionPlayback, MovesThatDoNotFitTheLevelAreRefusedNamingTheMove) {
    GameDir dir;
    const struct Case {
        std::vector<game::Move> moves;
        const char* says;
    } cases[] = {
        {Moves({"r3c3R"}), "move 1 (r3c3R) shifts no atom"},           // floor there
        {Moves({"r2c2R", "r2c2R"}), "move 2 (r2c2R) shifts no atom"},  // the atom has gone
        {Moves({"r2c2L"}), "move 1 (r2c2L) shifts no atom"},           // a wall beside it
    };
    for (const Case& c : cases) {
        const SolutionPlayback::Made made = SolutionPlayback::Make(Kind::Best, LevelStart(1), c.moves);
        EXPECT_FALSE(made.Playback.has_value()) << c.says;
        EXPECT_EQ(made.Problem, c.says);
    }
}

// A game with its additions on whose level 1 is won in kLevel1Win, then level 2 played part of the
// way: two moves and one of them taken back, so that one can be done again.
struct PlayedGame : Game {
    explicit PlayedGame(const std::function<void(TGameForm&)>& beforeStart = {})
        : Game(0, kLevelLines, true, beforeStart) {
        CommitName();
        app.Key(game::kKeyEnter);  // "H" picked up at (2, 2)
        app.Key(game::kKeyRight);  // to (2, 7)
        app.Key(game::kKeyEnter);
        for (int i = 0; i < 4; ++i) app.Key(game::kKeyLeft);
        app.Key(game::kKeyDown);
        app.Key(game::kKeyDown);
        app.Key(game::kKeyEnter);  // "O" at (4, 3)
        app.Key(game::kKeyUp);     // to (2, 3)
        app.Key(game::kKeyRight);  // to (2, 6): won
        EXPECT_EQ(form->State.Solved, 1);
        app.Key(game::kKeyEnter);  // the victory screen closes
        app.Key(game::kKeyEnter);  // and the high-score panel
        app.Key(game::kKeyPgUp);
        app.Key(game::kKeySpace);  // level 2
        app.Key(game::kKeyEnter);  // "H" at (2, 2)
        app.Key(game::kKeyRight);  // to (2, 6)
        app.Key(game::kKeyDown);   // to (4, 6)
        app.Key(game::kKeyU);      // back to (2, 6)
        EXPECT_EQ(form->State.Steps, 1);
        EXPECT_EQ(form->History.Steps().size(), 2u);
    }
    // Opens the list on level 1.
    void ListOnLevel1() {
        app.Key(game::kKeyL);
        while (form->ListChosen > 1) app.Key(game::kKeyUp);
    }
};

// Every field of the game's state, but the key code that every key sets.
void ExpectSameGame(const game::GameState& now, const game::GameState& before) {
    const game::GameState& a = now;
    const game::GameState& b = before;
    EXPECT_EQ(a.Level, b.Level);
    EXPECT_EQ(a.ChosenLevel, b.ChosenLevel);
    EXPECT_EQ(a.Board, b.Board);
    EXPECT_EQ(a.Molecule, b.Molecule);
    EXPECT_EQ(a.BoardRows, b.BoardRows);
    EXPECT_EQ(a.BoardWidth, b.BoardWidth);
    EXPECT_EQ(a.CursorRow, b.CursorRow);
    EXPECT_EQ(a.CursorCol, b.CursorCol);
    EXPECT_EQ(a.Selected, b.Selected);
    EXPECT_EQ(a.Steps, b.Steps);
    EXPECT_EQ(a.Solved, b.Solved);
    EXPECT_EQ(a.VictoryBanner, b.VictoryBanner);
    EXPECT_EQ(a.VictoryShown, b.VictoryShown);
    EXPECT_EQ(a.ScorePanelShown, b.ScorePanelShown);
    EXPECT_EQ(a.TimerTicks, b.TimerTicks);
    EXPECT_EQ(a.ScoreLevel, b.ScoreLevel);
    EXPECT_EQ(a.ScoreTable, b.ScoreTable);
    EXPECT_EQ(a.ScoreLines, b.ScoreLines);
    EXPECT_EQ(a.UnsavedResults, b.UnsavedResults);
    EXPECT_EQ(a.NameCommitted, b.NameCommitted);
    EXPECT_EQ(a.CtrlHeld, b.CtrlHeld);
    EXPECT_EQ(a.TargetRow, b.TargetRow);
    EXPECT_EQ(a.TargetCol, b.TargetCol);
}

TEST(Playback, ShowsTheSolutionMoveByMoveAndLeavesTheGameInPlayAsItWas) {
    const struct Case {
        const char* what;
        std::uint16_t offer;
        std::vector<std::uint16_t> keys;
        std::uint64_t waitMs;  // then the clock runs this long
        int shown;
        int clicks = 0;  // presses on the board before the wait
    } cases[] = {
        {"your best, two on and one back", game::kKeyY, {game::kKeyRight, game::kKeyRight, game::kKeyLeft}, 0, 1},
        {"the best solution to its end", game::kKeyS, {game::kKeyEnd}, 0, 3},
        {"the best solution to its end and back", game::kKeyS, {game::kKeyEnd, game::kKeyLeft, game::kKeyLeft}, 0, 1},
        {"your best at a steady pace, left on its way",
         game::kKeyY,
         {game::kKeySpace},
         TGameForm::kPlaybackPaceMs * 2 + 100,
         2},
        {"at a steady pace to the end, where it stops",
         game::kKeyS,
         {game::kKeySpace},
         TGameForm::kPlaybackPaceMs * 6,
         3},
        {"paused at once", game::kKeyY, {game::kKeySpace, game::kKeySpace}, TGameForm::kPlaybackPaceMs * 3, 0},
        {"a press starts the pace, left on its way", game::kKeyY, {}, TGameForm::kPlaybackPaceMs + 100, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayedGame g;
        // The level's par is proven in the background; its solution is the best one shown.
        g.app.DeliverThreadPosts(std::chrono::seconds(30));
        ASSERT_TRUE(g.form->ParSolutions.contains(1));
        const std::vector<game::Move> shownMoves =
            c.offer == game::kKeyS ? g.form->ParSolutions.at(1) : g.form->SavedProgress.Solved.at(1);
        const game::GameState before = g.form->State;
        const std::vector<std::string> history = g.form->History.Words();
        const std::size_t done = g.form->History.Done();
        const scores::Progress progress = g.form->SavedProgress;
        const std::string progressFile = FileText(scores::kProgressFileName);
        const std::string scoreFile = FileText("VELMORRES.TXT");
        ASSERT_NE(progressFile.find("history 1 r2c2R r2c6D"), std::string::npos) << progressFile;

        g.ListOnLevel1();
        g.app.Key(c.offer);
        ASSERT_EQ(g.form->Screen, Screen::Playback);
        ASSERT_TRUE(g.form->Playback.has_value());
        EXPECT_EQ(g.form->Playback->Level(), 1);
        for (const std::uint16_t key : c.keys) g.app.Key(key);
        for (int i = 0; i < c.clicks; ++i) {
            g.app.Click(game::CellLeft(3) + 10, game::CellTop(3) + 10, platform::MouseButton::Left);
        }
        if (c.waitMs > 0) g.app.Wait(c.waitMs);
        EXPECT_EQ(g.form->Playback->Shown(), c.shown);
        EXPECT_EQ(g.form->Playback->Board().Board, BoardAfter(1, shownMoves, c.shown));
        EXPECT_EQ(g.form->Playback->Board().Level, 1);
        // The picture is the playback's board: the atoms where its moves put them.
        const game::GameState& shown = g.form->Playback->Board();
        for (int r = 1; r <= shown.BoardRows; ++r) {
            for (int col = 1; col <= shown.BoardWidth; ++col) {
                const std::uint8_t code = shown.Board[r][col];
                if (game::IsAtom(code)) {
                    EXPECT_EQ(g.Pixel(game::CellLeft(col) + 2, game::CellTop(r) + 30),
                              SpriteColour(game::SpriteNumberOf(code)))
                        << r << "," << col;
                }
            }
        }
        EXPECT_NE(g.form->StripMessage().find(g.form->Playback->Line()), std::string::npos);

        g.app.Key(game::kKeyEsc);  // back to the list
        EXPECT_EQ(g.form->Screen, Screen::LevelList);
        EXPECT_FALSE(g.form->Playback.has_value());
        EXPECT_FALSE(g.form->PlaybackRunning());
        g.app.Wait(TGameForm::kPlaybackPaceMs * 2);  // no tick plays on
        g.app.Key(game::kKeyEsc);                    // back to the game
        EXPECT_EQ(g.form->Screen, Screen::None);

        // The game in play, its history, its count and the player's files are as they were; no
        // victory and no record came of the playback.
        ExpectSameGame(g.form->State, before);
        EXPECT_EQ(g.form->History.Words(), history);
        EXPECT_EQ(g.form->History.Done(), done);
        EXPECT_EQ(g.form->SavedProgress, progress);
        EXPECT_EQ(FileText(scores::kProgressFileName), progressFile);
        EXPECT_EQ(FileText("VELMORRES.TXT"), scoreFile);
        EXPECT_FALSE(g.form->Timer1.Enabled());
        // And it goes on where it was: the move taken back is done again.
        g.app.Key(game::kKeyR);
        EXPECT_EQ(g.form->State.Steps, 2);
        EXPECT_EQ(g.form->State.Board[4][6], 'H');
        EXPECT_EQ(g.Pixel(game::CellLeft(6) + 2, game::CellTop(4) + 30), SpriteColour(game::SpriteNumberOf('H')));
    }
}

TEST(Playback, TheListOffersOnlyWhatThereIsOfASolvedLevel) {
    const struct Case {
        const char* what;
        bool proofRunsOut;  // the par's proof runs out of its budget: no best solution to show
        int chosen;
        bool optimal;
        bool best;
    } cases[] = {
        {"a solved level with its par proven", false, 1, true, true},
        {"a solved level whose proof ran out", true, 1, false, true},
        {"a level not solved yet", false, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayedGame g([&c](TGameForm& form) {
            if (c.proofRunsOut) form.ParProofPositions = 1;
        });
        g.app.DeliverThreadPosts(std::chrono::seconds(30));
        g.ListOnLevel1();
        while (g.form->ListChosen < c.chosen) g.app.Key(game::kKeyDown);
        for (const auto& [key, offered] : {std::pair{game::kKeyS, c.optimal}, std::pair{game::kKeyY, c.best}}) {
            g.app.Key(key);
            EXPECT_EQ(g.form->Screen, offered ? Screen::Playback : Screen::LevelList) << key;
            EXPECT_EQ(g.form->Playback.has_value(), offered) << key;
            if (offered) g.app.Key(game::kKeyEsc);
        }
        // The offers' boxes answer a press as their keys do.
        for (const auto& [offer, offered] :
             {std::pair{draw::PlaybackOffer::Optimal, c.optimal}, std::pair{draw::PlaybackOffer::Best, c.best}}) {
            const game::Box box = draw::PlaybackOfferBox(offer);
            g.app.Click((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2, platform::MouseButton::Left);
            EXPECT_EQ(g.form->Screen, offered ? Screen::Playback : Screen::LevelList);
            if (offered) {
                EXPECT_EQ(g.form->Playback->What(), offer == draw::PlaybackOffer::Optimal ? Kind::Optimal : Kind::Best);
                g.app.Key(game::kKeyEsc);
            }
        }
        EXPECT_EQ(g.form->ListChosen, c.chosen);
    }
}

TEST(Playback, TheClassicGameHasNone) {
    Game g(0, kLevelLines, false);
    g.CommitName();
    g.app.Key(game::kKeyPgUp);
    g.app.Key(game::kKeySpace);
    g.app.Key(game::kKeyDown);
    g.app.Key(game::kKeyDown);
    g.app.Key(game::kKeyEnter);
    g.app.Key(game::kKeyUp);  // level 2 won
    ASSERT_EQ(g.form->State.Solved, 1);
    g.app.Key(game::kKeyEnter);
    g.app.Key(game::kKeyEnter);
    const game::GameState before = g.form->State;
    for (const std::uint16_t key : {game::kKeyL, game::kKeyS, game::kKeyY, game::kKeyRight}) g.app.Key(key);
    EXPECT_EQ(g.form->Screen, Screen::None);
    EXPECT_FALSE(g.form->Playback.has_value());
    EXPECT_TRUE(g.form->ParAsked().empty());
    EXPECT_EQ(g.form->State.Board, before.Board);
}

}  // namespace
}  // namespace velmor::app::testing
