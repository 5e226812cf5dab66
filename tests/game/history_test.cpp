// The history of a level in play on a tiny level: moves taken back and done again, restarts,
// the count, the path, and a history rebuilt from its words.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/history.h"
#include "tests/game/board_text.h"

namespace velmor::game {
namespace {

using testing::BoardOf;
using testing::BoardRowsOf;

// "H" slides right to column 4; "O" slides up to row 2 once "H" has gone, to row 3 while it stands.
const std::vector<std::string> kStart = {"11111", "1H001", "10001", "1O001", "11111"};

GameState StartState() {
    GameState s = BoardOf(kStart);
    s.CursorRow = 2;
    s.CursorCol = 2;
    return s;
}

// Carries out one word of a script as the game does: a move slides its atom and is recorded,
// "restart" starts the level again, "undo" and "redo" ask the history. Returns whether the
// history took the word (a move or a restart always is).
bool Perform(History& h, GameState& s, const std::string& word) {
    if (word == "undo") return h.Undo(s);
    if (word == "redo") return h.Redo(s);
    if (word == "restart") {
        h.RecordRestart(PositionOf(s));
        ShowPosition(s, h.Start());
        s.Steps = 0;
        return true;
    }
    const auto move = ParseMove(word);
    EXPECT_TRUE(move.has_value()) << word;
    const SlidePath path = TraceSlide(s, move->Cell, move->Dir);
    EXPECT_GT(path.Length, 0) << word << " moves nothing";
    PlayMove(s, *move);
    s.CursorRow = static_cast<std::uint8_t>(path.Stop().Row);
    s.CursorCol = static_cast<std::uint8_t>(path.Stop().Col);
    s.Selected = 1;
    ++s.Steps;
    h.RecordMove(*move, path.Stop());
    return true;
}

TEST(History, TakesBackAndDoesAgain) {
    const std::vector<std::string> afterH = {"11111", "100H1", "10001", "1O001", "11111"};
    const std::vector<std::string> thenO = {"11111", "1O0H1", "10001", "10001", "11111"};
    const std::vector<std::string> oUnderH = {"11111", "1H001", "1O001", "10001", "11111"};
    const struct Case {
        const char* script;
        bool lastTaken;
        std::vector<std::string> board;
        int steps;
        CellPos cursor;
        bool selected;
        bool canUndo, canRedo;
    } cases[] = {
        {"undo", false, kStart, 0, {2, 2}, false, false, false},
        {"redo", false, kStart, 0, {2, 2}, false, false, false},
        {"r2c2R", true, afterH, 1, {2, 4}, true, true, false},
        {"r2c2R undo", true, kStart, 0, {2, 2}, true, false, true},
        {"r2c2R undo undo", false, kStart, 0, {2, 2}, true, false, true},
        {"r2c2R undo redo", true, afterH, 1, {2, 4}, true, true, false},
        {"r2c2R undo redo redo", false, afterH, 1, {2, 4}, true, true, false},
        {"r2c2R r4c2U", true, thenO, 2, {2, 2}, true, true, false},
        {"r2c2R r4c2U undo", true, afterH, 1, {4, 2}, true, true, true},
        {"r2c2R r4c2U undo undo redo redo", true, thenO, 2, {2, 2}, true, true, false},
        // A new move drops what could have been done again.
        {"r2c2R undo r4c2U", true, oUnderH, 1, {3, 2}, true, true, false},
        {"r2c2R undo r4c2U redo", false, oUnderH, 1, {3, 2}, true, true, false},
        {"r2c2R undo r4c2U undo undo", false, kStart, 0, {4, 2}, true, false, true},
        // A restart shows the start with nothing picked up; taking it back shows what it left.
        {"restart", true, kStart, 0, {2, 2}, false, true, false},
        {"r2c2R restart", true, kStart, 0, {2, 2}, false, true, false},
        {"r2c2R restart undo", true, afterH, 1, {2, 4}, true, true, true},
        {"r2c2R restart undo redo", true, kStart, 0, {2, 2}, false, true, false},
        {"r2c2R restart undo undo", true, kStart, 0, {2, 2}, true, false, true},
        // The count is the length of the path on the board, which begins at the last restart.
        {"r2c2R restart r4c2U", true, oUnderH, 1, {3, 2}, true, true, false},
        {"r2c2R r4c2U restart r2c2R", true, afterH, 1, {2, 4}, true, true, false},
        {"r2c2R r4c2U restart r2c2R undo undo", true, thenO, 2, {2, 2}, true, true, true},
        {"r2c2R restart undo r4c2U", true, thenO, 2, {2, 2}, true, true, false},
    };
    for (const Case& c : cases) {
        GameState s = StartState();
        History h;
        h.Begin(s);
        std::istringstream words(c.script);
        bool taken = false;
        for (std::string word; words >> word;) {
            taken = Perform(h, s, word);
        }
        EXPECT_EQ(taken, c.lastTaken) << c.script;
        EXPECT_EQ(BoardRowsOf(s), c.board) << c.script;
        EXPECT_EQ(s.Steps, c.steps) << c.script;
        EXPECT_EQ(h.PathLength(), c.steps) << c.script;
        EXPECT_EQ((CellPos{s.CursorRow, s.CursorCol}), c.cursor) << c.script;
        EXPECT_EQ(s.Selected == 1, c.selected) << c.script;
        EXPECT_EQ(h.CanUndo(), c.canUndo) << c.script;
        EXPECT_EQ(h.CanRedo(), c.canRedo) << c.script;
    }
}

TEST(History, ThePathIsTheMovesSinceTheLastRestartOnTheBoard) {
    GameState s = StartState();
    History h;
    h.Begin(s);
    for (const char* word : {"r2c2R", "restart", "r4c2U", "r2c2R"}) Perform(h, s, word);
    EXPECT_EQ(h.Path(), (std::vector<Move>{*ParseMove("r4c2U"), *ParseMove("r2c2R")}));
    h.Undo(s);
    h.Undo(s);
    h.Undo(s);
    EXPECT_EQ(h.Path(), std::vector<Move>{*ParseMove("r2c2R")});
}

TEST(History, AStepThatDoesNotFitTheBoardIsRefusedAndChangesNothing) {
    const struct Case {
        const char* what;
        std::vector<std::string> script;
        std::vector<std::string> board;  // put on the board before the last word
        const char* last;
    } cases[] = {
        // The atom is no longer where the move left it.
        {"undo, atom gone", {"r2c2R"}, {"11111", "10001", "10001", "1O001", "11111"}, "undo"},
        // The move's cell is taken, so the atom cannot return.
        {"undo, cell taken", {"r2c2R"}, {"11111", "1C0H1", "10001", "1O001", "11111"}, "undo"},
        // Played again from its cell the atom would slide further than where it stands.
        {"undo, not where it stops", {"r2c2R"}, {"11111", "100H0", "10001", "1O001", "11111"}, "undo"},
        // The atom to move again is not there.
        {"redo, no atom", {"r2c2R", "undo"}, {"11111", "10001", "10001", "1O001", "11111"}, "redo"},
        // It would stop elsewhere than the first time.
        {"redo, stops elsewhere", {"r2c2R", "undo"}, {"11111", "1H0C1", "10001", "1O001", "11111"}, "redo"},
    };
    for (const Case& c : cases) {
        GameState s = StartState();
        History h;
        h.Begin(s);
        for (const std::string& word : c.script) Perform(h, s, word);
        GameState changed = BoardOf(c.board);
        s.Board = changed.Board;
        const GameState before = s;
        const std::size_t done = h.Done();
        EXPECT_FALSE(Perform(h, s, c.last)) << c.what;
        EXPECT_EQ(BoardRowsOf(s), BoardRowsOf(before)) << c.what;
        EXPECT_EQ(s.Steps, before.Steps) << c.what;
        EXPECT_EQ(s.CursorRow, before.CursorRow) << c.what;
        EXPECT_EQ(h.Done(), done) << c.what;
    }
}

TEST(History, IsRebuiltFromItsWords) {
    GameState played = StartState();
    History h;
    h.Begin(played);
    for (const char* word : {"r2c2R", "r4c2U", "restart", "r4c2U", "undo"}) Perform(h, played, word);
    EXPECT_EQ(h.Words(), (std::vector<std::string>{"r2c2R", "r4c2U", "new", "r4c2U"}));

    GameState s = StartState();
    History rebuilt;
    ASSERT_EQ(rebuilt.Replay(s, h.Words(), h.Done()), std::nullopt);
    EXPECT_EQ(BoardRowsOf(s), BoardRowsOf(played));
    EXPECT_EQ(s.Steps, 0);
    EXPECT_EQ(rebuilt.Done(), h.Done());
    EXPECT_EQ(rebuilt.Words(), h.Words());
    // What was taken back can be done again, and the restart taken back, as before the rebuild.
    EXPECT_TRUE(rebuilt.Redo(s));
    EXPECT_EQ(s.Steps, 1);
    EXPECT_TRUE(rebuilt.Undo(s));
    EXPECT_TRUE(rebuilt.Undo(s));
    EXPECT_EQ(BoardRowsOf(s), (std::vector<std::string>{"11111", "1O0H1", "10001", "10001", "11111"}));
    EXPECT_EQ(s.Steps, 2);
}

TEST(History, WordsThatAreNoHistoryOfTheLevelAreNamedAndChangeNothing) {
    const struct Case {
        std::vector<std::string> words;
        std::size_t done;
        const char* says;
    } cases[] = {
        {{"r2c2R", "sideways"}, 2, "step 2, \"sideways\", is no move"},
        {{"r3c3R"}, 1, "move 1, r3c3R, cannot be played"},  // floor, no atom
        {{"r2c2L"}, 1, "move 1, r2c2L, cannot be played"},  // against the wall
        {{"r2c2R", "r2c2R"}, 2, "move 2, r2c2R, cannot be played"},
        {{"r2c2R"}, 2, "2 of 1 moves"},
    };
    for (const Case& c : cases) {
        GameState played = StartState();
        History h;
        h.Begin(played);
        Perform(h, played, "r2c2R");
        GameState s = StartState();
        const auto problem = h.Replay(s, c.words, c.done);
        ASSERT_TRUE(problem.has_value()) << c.says;
        EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
        EXPECT_EQ(BoardRowsOf(s), kStart) << c.says;
        EXPECT_EQ(s.Steps, 0) << c.says;
        EXPECT_EQ(h.Words(), std::vector<std::string>{"r2c2R"}) << c.says;
        EXPECT_EQ(h.Done(), 1u) << c.says;
    }
}

}  // namespace
}  // namespace velmor::game
