// The slide: directions by key, the open cells, the way an atom passes and stops, playing a move
// on the board, and the move notation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/slide.h"
#include "tests/game/board_text.h"

namespace velmor::game {
namespace {

using testing::BoardOf;
using testing::BoardRowsOf;

TEST(Direction, ArrowKeys) {
    EXPECT_EQ(DirectionOfKey(kKeyUp), Direction::Up);
    EXPECT_EQ(DirectionOfKey(kKeyDown), Direction::Down);
    EXPECT_EQ(DirectionOfKey(kKeyLeft), Direction::Left);
    EXPECT_EQ(DirectionOfKey(kKeyRight), Direction::Right);
    for (std::uint16_t other : {kKeyEnter, kKeySpace, kKeyPgDn, std::uint16_t{41}, std::uint16_t{0}}) {
        EXPECT_FALSE(DirectionOfKey(other).has_value()) << other;
    }
    // Each direction has to survive the way to its key and back, which fails if two directions
    // share a key.
    for (Direction dir : kDirections) {
        EXPECT_EQ(DirectionOfKey(KeyOfDirection(dir)), dir);
        // The squares add up to 1 only if one step is 1 or -1 and the other is 0. A diagonal would
        // give 2 and standing still 0.
        EXPECT_EQ(RowStep(dir) * RowStep(dir) + ColStep(dir) * ColStep(dir), 1);
    }
}

TEST(SlideRule, OnlyFloorInsideTheLevelIsOpen) {
    GameState s;
    s.BoardRows = 2;
    s.BoardWidth = 2;
    s.Board[1][1] = kFloor;
    s.Board[1][2] = kWall;
    s.Board[2][1] = '2';
    s.Board[2][2] = kFloor;
    EXPECT_TRUE(CanSlideInto(s, 1, 1));
    EXPECT_FALSE(CanSlideInto(s, 1, 2));
    EXPECT_FALSE(CanSlideInto(s, 2, 1));
    EXPECT_TRUE(CanSlideInto(s, 2, 2));
    s.Board[1][3] = kFloor;  // a stale cell beyond the level's width
    s.Board[3][1] = kFloor;
    EXPECT_FALSE(CanSlideInto(s, 1, 3));
    EXPECT_FALSE(CanSlideInto(s, 3, 1));
    // Rows count from 1, so row 0 is already outside the level.
    EXPECT_FALSE(CanSlideInto(s, 0, 1));
}

// Cells are named by row and column from 1: H is at 2,2, N at 3,3, O at 4,3 and C at 4,8. Row 2
// has a second wall at column 8, so H sliding right stops at column 7.
const std::vector<std::string> kRoom = {
    "111111111", "1H0000011", "10N000001", "10O0000C1", "111111111",
};

TEST(TraceSlide, PassesFloorAndStopsInFrontOfWhatIsNot) {
    struct Case {
        const char* what;
        CellPos from;
        Direction dir;
        int length;
        CellPos stop;
    };
    // Length is the number of cells moved, so H going from column 2 to column 7 has 5. With length
    // 0 the stop is the start itself, and this also holds for a start outside the level.
    const Case cases[] = {
        {"five cells to the wall", {2, 2}, Direction::Right, 5, {2, 7}},
        {"down to the wall", {2, 2}, Direction::Down, 2, {4, 2}},
        {"against the wall at once", {2, 2}, Direction::Up, 0, {2, 2}},
        {"one cell up to the wall", {4, 8}, Direction::Up, 1, {3, 8}},
        {"against an atom at once", {4, 3}, Direction::Up, 0, {4, 3}},
        {"right in front of another atom", {4, 3}, Direction::Right, 4, {4, 7}},
        {"left in front of another atom", {4, 8}, Direction::Left, 4, {4, 4}},
        {"from outside the level", {6, 3}, Direction::Up, 0, {6, 3}},
        {"from column 0", {3, 0}, Direction::Right, 0, {3, 0}},
    };
    const GameState s = BoardOf(kRoom);
    for (const Case& c : cases) {
        const SlidePath path = TraceSlide(s, c.from, c.dir);
        EXPECT_EQ(path.Length, c.length) << c.what;
        EXPECT_EQ(path.Stop(), c.stop) << c.what;
        EXPECT_EQ(path.At(0), c.from) << c.what;
        // Cell 0 is the start, which the atom itself fills and which is therefore not open, so the
        // check begins at 1 and includes the stop.
        for (int k = 1; k <= path.Length; ++k) {
            EXPECT_TRUE(CanSlideInto(s, path.At(k).Row, path.At(k).Col)) << c.what << ", cell " << k;
        }
    }
}

TEST(TraceSlide, TheCellsPassedInOrder) {
    // The board is a temporary that is gone after this statement, so the path must carry its own
    // cells and not refer back to the board.
    const SlidePath path = TraceSlide(BoardOf(kRoom), {4, 3}, Direction::Right);
    std::vector<CellPos> passed;
    for (int k = 1; k <= path.Length; ++k) passed.push_back(path.At(k));
    EXPECT_EQ(passed, (std::vector<CellPos>{{4, 4}, {4, 5}, {4, 6}, {4, 7}}));
}

TEST(PlayMove, MovesTheAtomToWhereItStops) {
    GameState s = BoardOf(kRoom);
    EXPECT_TRUE(PlayMove(s, Move{{2, 2}, Direction::Right}));
    EXPECT_EQ(BoardRowsOf(s)[1], "100000H11");
    // The second move starts where the first one stopped. From 2,7 the atom passes 3,7 and stops
    // at 4,7 above the bottom wall, right beside C.
    EXPECT_TRUE(PlayMove(s, Move{{2, 7}, Direction::Down}));
    EXPECT_EQ(BoardRowsOf(s)[1], "100000011");
    EXPECT_EQ(BoardRowsOf(s)[3], "10O000HC1");

    const GameState before = s;
    // The slide has length 0 here, and a move that leads nowhere is reported as not played. The
    // same answer covers cells without an atom, and the board stays unchanged in all three cases.
    EXPECT_FALSE(PlayMove(s, Move{{4, 7}, Direction::Right})) << "blocked by the atom beside it";
    EXPECT_FALSE(PlayMove(s, Move{{3, 5}, Direction::Up})) << "a floor cell holds nothing to move";
    EXPECT_FALSE(PlayMove(s, Move{{1, 1}, Direction::Down})) << "a wall does not move";
    EXPECT_EQ(BoardRowsOf(s), BoardRowsOf(before));
}

TEST(MoveNotation, RoundTrips) {
    struct Case {
        std::string text;
        bool valid;
    };
    // The form is strict: r, the row, c, the column and one direction letter, with nothing before
    // or after. Two digits are accepted for a number, none or four are not.
    const Case cases[] = {
        {"r3c5R", true},  {"r12c14U", true}, {"r1c1D", true}, {"r3c5L", true}, {"r3c5", false},  {"r3c5X", false},
        {"c5r3R", false}, {"r3c5RR", false}, {"rc5R", false}, {"", false},     {"r3x5L", false}, {"r1234c5R", false},
    };
    for (const Case& c : cases) {
        const auto move = ParseMove(c.text);
        EXPECT_EQ(move.has_value(), c.valid) << c.text;
        if (move) {
            // Only text that was accepted has a move to format, and it has to come back letter for
            // letter.
            EXPECT_EQ(FormatMove(*move), c.text);
        }
    }
    // A parser and a formatter that both swapped row and column would still pass the round trip,
    // so one move is checked field by field.
    EXPECT_EQ(ParseMove("r3c5R"), (Move{{3, 5}, Direction::Right}));
}

}  // namespace
}  // namespace velmor::game
