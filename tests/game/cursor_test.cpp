// The cursor's one-cell step and the jump search in its four orders, on small hand-made boards.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/cursor.h"

namespace velmor::game {
namespace {

using Cell = std::pair<int, int>;

// A state holding the given board rows, 1-based as the game addresses them.
GameState BoardOf(const std::vector<std::string>& rows) {
    GameState s;
    s.BoardRows = static_cast<std::uint8_t>(rows.size());
    s.BoardWidth = rows.empty() ? 0 : static_cast<std::uint8_t>(rows[0].size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        s.Board[r + 1][0] = static_cast<std::uint8_t>(rows[r].size());
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            s.Board[r + 1][c + 1] = static_cast<std::uint8_t>(rows[r][c]);
        }
    }
    return s;
}

// A walled board, 7 rows by 12 columns, with atoms only where `atoms` says.
GameState WalledBoard(const std::vector<Cell>& atoms) {
    std::vector<std::string> rows(7, "100000000001");
    rows.front() = rows.back() = "111111111111";
    for (const auto& [r, c] : atoms) {
        rows[r - 1][c - 1] = 'H';
    }
    return BoardOf(rows);
}

Cell CursorOf(const GameState& s) { return {s.CursorRow, s.CursorCol}; }

TEST(StepCursor, MovesOneCellAndStopsAtTheEdge) {
    struct Case {
        Cell from;
        std::uint16_t key;
        Cell to;
    };
    const Case cases[] = {
        {{2, 2}, kKeyUp, {1, 2}},    {{1, 2}, kKeyUp, {1, 2}},    {{4, 3}, kKeyDown, {5, 3}},
        {{5, 3}, kKeyDown, {5, 3}},  {{3, 2}, kKeyLeft, {3, 1}},  {{3, 1}, kKeyLeft, {3, 1}},
        {{3, 5}, kKeyRight, {3, 6}}, {{3, 6}, kKeyRight, {3, 6}}, {{3, 3}, kKeyEnter, {3, 3}},
    };
    for (const Case& c : cases) {
        GameState s = BoardOf({"111111", "100001", "1H0001", "100001", "111111"});
        s.CursorRow = static_cast<std::uint8_t>(c.from.first);
        s.CursorCol = static_cast<std::uint8_t>(c.from.second);
        s.KeyCode = c.key;
        StepCursor(s);
        EXPECT_EQ(CursorOf(s), c.to) << "from " << c.from.first << "," << c.from.second << " key " << c.key;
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
        std::uint16_t key;
        std::vector<Cell> visits;  // the cursor after each jump, from (2, 2)
    };
    const Case cases[] = {
        {kKeyRight, {{2, 5}, {3, 3}, {4, 4}, {4, 6}, {5, 2}, {6, 7}, {2, 2}}},
        {kKeyDown, {{5, 2}, {3, 3}, {4, 4}, {2, 5}, {4, 6}, {6, 7}, {2, 2}}},
        {kKeyLeft, {{6, 7}, {5, 2}, {4, 6}, {4, 4}, {3, 3}, {2, 5}, {2, 2}}},
        {kKeyUp, {{6, 7}, {4, 6}, {2, 5}, {4, 4}, {3, 3}, {5, 2}, {2, 2}}},
    };
    for (const Case& c : cases) {
        GameState s = BoardOf(kSpread);
        s.CursorRow = 2;
        s.CursorCol = 2;
        s.KeyCode = c.key;
        for (std::size_t i = 0; i < c.visits.size(); ++i) {
            EXPECT_TRUE(JumpCursor(s));
            EXPECT_EQ(CursorOf(s), c.visits[i]) << "key " << c.key << ", jump " << i + 1;
        }
    }
}

TEST(JumpCursor, ExamplesOfTheSearchOrders) {
    struct Case {
        const char* what;
        std::vector<Cell> atoms;
        Cell from;
        std::uint16_t key;
        Cell to;
    };
    const Case cases[] = {
        {"right to the next atom in the row", {{3, 5}, {3, 9}}, {3, 5}, kKeyRight, {3, 9}},
        {"right wraps past the last row back to the first atom", {{3, 5}, {3, 9}}, {3, 9}, kKeyRight, {3, 5}},
        {"down wraps to column 1 and reaches the cursor's column again", {{6, 4}, {2, 4}}, {6, 4}, kKeyDown, {2, 4}},
        {"up from column 1 wraps to the last column", {{2, 3}, {5, 6}}, {3, 1}, kKeyUp, {5, 6}},
        {"left from a floor cell finds the atom before it", {{4, 4}, {4, 9}}, {4, 6}, kKeyLeft, {4, 4}},
        {"right from a wall cell of row 1", {{2, 2}}, {1, 1}, kKeyRight, {2, 2}},
        {"the only atom returns to itself", {{4, 6}}, {4, 6}, kKeyDown, {4, 6}},
    };
    for (const Case& c : cases) {
        GameState s = WalledBoard(c.atoms);
        s.CursorRow = static_cast<std::uint8_t>(c.from.first);
        s.CursorCol = static_cast<std::uint8_t>(c.from.second);
        s.KeyCode = c.key;
        EXPECT_TRUE(JumpCursor(s)) << c.what;
        EXPECT_EQ(CursorOf(s), c.to) << c.what;
    }
}

TEST(JumpCursor, UpSkipsTheLastRowAndLeftTheLastColumn) {
    // Walls keep atoms off the border, so the backward searches never look there; an atom that a
    // level file put there anyway is found only by the forward searches.
    GameState s = BoardOf({"11111", "10001", "10001", "10H01"});
    s.CursorRow = 2;
    s.CursorCol = 2;
    s.KeyCode = kKeyUp;
    EXPECT_FALSE(JumpCursor(s));
    EXPECT_EQ(CursorOf(s), Cell(2, 2));
    s.KeyCode = kKeyDown;
    EXPECT_TRUE(JumpCursor(s));
    EXPECT_EQ(CursorOf(s), Cell(4, 3));

    GameState t = BoardOf({"11111", "1000H", "10001", "11111"});
    t.CursorRow = 3;
    t.CursorCol = 2;
    t.KeyCode = kKeyLeft;
    EXPECT_FALSE(JumpCursor(t));
    EXPECT_EQ(CursorOf(t), Cell(3, 2));
    t.KeyCode = kKeyRight;
    EXPECT_TRUE(JumpCursor(t));
    EXPECT_EQ(CursorOf(t), Cell(2, 5));
}

TEST(JumpCursor, ABoardWithoutAtomsEndsTheSearchAndKeepsTheCursor) {
    for (std::uint16_t key : {kKeyLeft, kKeyUp, kKeyRight, kKeyDown}) {
        GameState s = WalledBoard({});
        s.CursorRow = 3;
        s.CursorCol = 4;
        s.KeyCode = key;
        EXPECT_FALSE(JumpCursor(s)) << "key " << key;
        EXPECT_EQ(CursorOf(s), Cell(3, 4)) << "key " << key;

        GameState empty;  // the empty level of a file without levels
        empty.CursorRow = 2;
        empty.CursorCol = 2;
        empty.KeyCode = key;
        EXPECT_FALSE(JumpCursor(empty)) << "key " << key;
        EXPECT_EQ(CursorOf(empty), Cell(2, 2)) << "key " << key;
    }
}

TEST(JumpCursor, CodesWithoutASpriteAreAtomsToo) {
    GameState s = WalledBoard({});
    s.Board[5][8] = 'a';
    s.CursorRow = 2;
    s.CursorCol = 2;
    s.KeyCode = kKeyRight;
    EXPECT_TRUE(JumpCursor(s));
    EXPECT_EQ(CursorOf(s), Cell(5, 8));
}

}  // namespace
}  // namespace velmor::game
