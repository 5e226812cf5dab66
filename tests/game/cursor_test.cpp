// The cursor's one-cell step and the jump search in its four orders, on small hand-made boards.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/cursor.h"
#include "tests/game/board_text.h"

namespace velmor::game {
namespace {

using Cell = std::pair<int, int>;
using testing::BoardOf;

// A walled board, 7 rows by 12 columns, with atoms only where `atoms` says.
GameState WalledBoard(const std::vector<Cell>& atoms) {
    // Every row starts as a floor row closed by a wall at each end; the first and last are then
    // overwritten with solid wall.
    std::vector<std::string> rows(7, "100000000001");
    rows.front() = rows.back() = "111111111111";
    for (const auto& [r, c] : atoms) {
        // Cells are 1-based (row, column) pairs like the cursor, while the strings count from 0:
        // atom (2, 4) goes to rows[1][3].
        rows[r - 1][c - 1] = 'H';
    }
    return BoardOf(rows);
}

Cell CursorOf(const GameState& s) { return {s.CursorRow, s.CursorCol}; }

TEST(StepCursor, MovesOneCellAndStopsAtTheEdge) {
    struct Case {
        Cell from;
        Direction dir;
        Cell to;
    };
    // The cases come in pairs for each direction, one step that moves and one that is stopped.
    // Only the board's edge stops the cursor: it steps onto the wall cells (1, 2) and (5, 3) and
    // off the atom at (3, 2) alike.
    const Case cases[] = {
        {{2, 2}, Direction::Up, {1, 2}},    {{1, 2}, Direction::Up, {1, 2}},    {{4, 3}, Direction::Down, {5, 3}},
        {{5, 3}, Direction::Down, {5, 3}},  {{3, 2}, Direction::Left, {3, 1}},  {{3, 1}, Direction::Left, {3, 1}},
        {{3, 5}, Direction::Right, {3, 6}}, {{3, 6}, Direction::Right, {3, 6}},
    };
    for (const Case& c : cases) {
        GameState s = BoardOf({"111111", "100001", "1H0001", "100001", "111111"});
        s.CursorRow = static_cast<std::uint8_t>(c.from.first);
        s.CursorCol = static_cast<std::uint8_t>(c.from.second);
        StepCursor(s, c.dir);
        EXPECT_EQ(CursorOf(s), c.to) << "from " << c.from.first << "," << c.from.second << " towards "
                                     << LetterOf(c.dir);
    }
}

// Atoms spread so that reading order (row by row) and column order differ.
const std::vector<std::string> kSpread = {
    "11111111",  //
    "1H00O001",  // (2,2) (2,5)
    "10C00001",  // (3,3)
    "100N0H01",  // (4,4) (4,6)
    "1O000001",  // (5,2)
    "100000C1",  // (6,7)
    "11111111",
};

TEST(JumpCursor, EachDirectionVisitsTheAtomsInItsOrder) {
    struct Case {
        Direction dir;
        std::vector<Cell> visits;  // the cursor after each jump, from (2, 2)
    };
    // Right reads row by row and Down column by column from the left; Left and Up run through the
    // same two orders backwards. The board has seven atoms, so the seventh jump must come back to
    // the start.
    const Case cases[] = {
        {Direction::Right, {{2, 5}, {3, 3}, {4, 4}, {4, 6}, {5, 2}, {6, 7}, {2, 2}}},
        {Direction::Down, {{5, 2}, {3, 3}, {4, 4}, {2, 5}, {4, 6}, {6, 7}, {2, 2}}},
        {Direction::Left, {{6, 7}, {5, 2}, {4, 6}, {4, 4}, {3, 3}, {2, 5}, {2, 2}}},
        {Direction::Up, {{6, 7}, {4, 6}, {2, 5}, {4, 4}, {3, 3}, {5, 2}, {2, 2}}},
    };
    for (const Case& c : cases) {
        GameState s = BoardOf(kSpread);
        s.CursorRow = 2;
        s.CursorCol = 2;
        // The state carries over from jump to jump, so each jump starts where the last one ended,
        // and one wrong landing can upset the checks after it.
        for (std::size_t i = 0; i < c.visits.size(); ++i) {
            EXPECT_TRUE(JumpCursor(s, c.dir));
            EXPECT_EQ(CursorOf(s), c.visits[i]) << "towards " << LetterOf(c.dir) << ", jump " << i + 1;
        }
    }
}

TEST(JumpCursor, ExamplesOfTheSearchOrders) {
    struct Case {
        const char* what;
        std::vector<Cell> atoms;
        Cell from;
        Direction dir;
        Cell to;
    };
    // For example, Up from (3, 1) passes only wall in column 1, goes on at the bottom of column 12
    // and works leftwards, so it meets (5, 6) before (2, 3). Down from (6, 4) runs through columns
    // 5 to 12, then 1 to 3, and finds (2, 4) at last from the top of its own column.
    const Case cases[] = {
        {"right to the next atom in the row", {{3, 5}, {3, 9}}, {3, 5}, Direction::Right, {3, 9}},
        {"right wraps past the last row back to the first atom", {{3, 5}, {3, 9}}, {3, 9}, Direction::Right, {3, 5}},
        {"down wraps to column 1 and reaches the cursor's column again",
         {{6, 4}, {2, 4}},
         {6, 4},
         Direction::Down,
         {2, 4}},
        {"up from column 1 wraps to the last column", {{2, 3}, {5, 6}}, {3, 1}, Direction::Up, {5, 6}},
        {"left from a floor cell finds the atom before it", {{4, 4}, {4, 9}}, {4, 6}, Direction::Left, {4, 4}},
        {"right from a wall cell of row 1", {{2, 2}}, {1, 1}, Direction::Right, {2, 2}},
        {"the only atom returns to itself", {{4, 6}}, {4, 6}, Direction::Down, {4, 6}},
    };
    for (const Case& c : cases) {
        GameState s = WalledBoard(c.atoms);
        s.CursorRow = static_cast<std::uint8_t>(c.from.first);
        s.CursorCol = static_cast<std::uint8_t>(c.from.second);
        // The result tells whether an atom was found, not whether the cursor moved: a lone atom
        // under the cursor is found again after a full round and still gives true.
        EXPECT_TRUE(JumpCursor(s, c.dir)) << c.what;
        EXPECT_EQ(CursorOf(s), c.to) << c.what;
    }
}

TEST(JumpCursor, UpSkipsTheLastRowAndLeftTheLastColumn) {
    // Walls keep atoms off the border, so the backward searches never look there; an atom that a
    // level file put there anyway is found only by the forward searches.
    GameState s = BoardOf({"11111", "10001", "10001", "10H01"});
    s.CursorRow = 2;
    s.CursorCol = 2;
    // The board's only atom stands in the last row, at (4, 3), so this search comes back without a
    // find and must leave the cursor where it was.
    EXPECT_FALSE(JumpCursor(s, Direction::Up));
    EXPECT_EQ(CursorOf(s), Cell(2, 2));
    EXPECT_TRUE(JumpCursor(s, Direction::Down));
    EXPECT_EQ(CursorOf(s), Cell(4, 3));

    GameState t = BoardOf({"11111", "1000H", "10001", "11111"});
    t.CursorRow = 3;
    t.CursorCol = 2;
    EXPECT_FALSE(JumpCursor(t, Direction::Left));
    EXPECT_EQ(CursorOf(t), Cell(3, 2));
    // From (3, 2) the search finishes rows 3 and 4, wraps to row 1 and reaches the atom at the end
    // of row 2.
    EXPECT_TRUE(JumpCursor(t, Direction::Right));
    EXPECT_EQ(CursorOf(t), Cell(2, 5));
}

TEST(JumpCursor, ABoardWithoutAtomsEndsTheSearchAndKeepsTheCursor) {
    // With nothing to find, the search has to end by itself after covering the board; one that ran
    // until it met an atom would never return.
    for (Direction dir : kDirections) {
        GameState s = WalledBoard({});
        s.CursorRow = 3;
        s.CursorCol = 4;
        EXPECT_FALSE(JumpCursor(s, dir)) << LetterOf(dir);
        EXPECT_EQ(CursorOf(s), Cell(3, 4)) << LetterOf(dir);

        GameState empty;  // the empty level of a file without levels
        // This cursor lies outside the empty board, so the search cannot count on coming past its
        // starting cell again to know when to stop.
        empty.CursorRow = 2;
        empty.CursorCol = 2;
        EXPECT_FALSE(JumpCursor(empty, dir)) << LetterOf(dir);
        EXPECT_EQ(CursorOf(empty), Cell(2, 2)) << LetterOf(dir);
    }
}

TEST(JumpCursor, CodesWithoutASpriteAreAtomsToo) {
    GameState s = WalledBoard({});
    // The grid itself is 1-based, with each row's length in index 0, so row 5, column 8 is written
    // without the shift that rows of text need.
    s.Board[5][8] = 'a';
    s.CursorRow = 2;
    s.CursorCol = 2;
    EXPECT_TRUE(JumpCursor(s, Direction::Right));
    EXPECT_EQ(CursorOf(s), Cell(5, 8));
}

}  // namespace
}  // namespace velmor::game
