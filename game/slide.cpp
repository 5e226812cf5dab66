// The slide on the level's board, directions by key, and the move notation.
#include "game/slide.h"

#include "game/game_state.h"

namespace velmor::game {

std::optional<Direction> DirectionOfKey(std::uint16_t keyCode) {
    switch (keyCode) {
        case kKeyUp: return Direction::Up;
        case kKeyDown: return Direction::Down;
        case kKeyLeft: return Direction::Left;
        case kKeyRight: return Direction::Right;
        default: return std::nullopt;
    }
}

std::uint16_t KeyOfDirection(Direction dir) {
    switch (dir) {
        case Direction::Up: return kKeyUp;
        case Direction::Down: return kKeyDown;
        case Direction::Left: return kKeyLeft;
        case Direction::Right: return kKeyRight;
    }
    // Reached only by a value outside the four enumerators; DirectionOfKey maps 0 to no direction.
    return 0;
}

// No range check is made here, so a slide ends at the level's edge only because BoardCell answers
// something other than kFloor there.
bool CanSlideInto(const GameState& state, int row, int col) { return BoardCell(state, row, col) == kFloor; }

namespace {

// The level as a board for the slide: cells by row and column, only floor inside the level open.
struct LevelBoard {
    using Cell = CellPos;
    // Held by reference, so the state must outlive the board; TraceSlide builds one for a single
    // call.
    const GameState& State;

    CellPos Neighbour(CellPos cell, Direction dir) const { return {cell.Row + RowStep(dir), cell.Col + ColStep(dir)}; }
    bool IsOpen(CellPos cell) const { return CanSlideInto(State, cell.Row, cell.Col); }
};

}  // namespace

SlidePath TraceSlide(const GameState& state, CellPos from, Direction dir) {
    const bool inLevel = from.Row >= 1 && from.Col >= 1 && from.Row <= state.BoardRows && from.Col <= state.BoardWidth;
    if (!inLevel) {
        return SlidePath{from, dir, 0};
    }
    // Only the length is kept, as SlidePath works out the stop from it. With floor at columns 4
    // and 5 and a wall at 6, an atom at column 3 sent right gets length 2 and stops at 5.
    return SlidePath{from, dir, Slide(LevelBoard{state}, from, dir).Length};
}

char LetterOf(Direction dir) {
    switch (dir) {
        case Direction::Up: return 'U';
        case Direction::Down: return 'D';
        case Direction::Left: return 'L';
        case Direction::Right: return 'R';
    }
    return '?';
}

std::string FormatMove(const Move& move) {
    return "r" + std::to_string(move.Cell.Row) + "c" + std::to_string(move.Cell.Col) + LetterOf(move.Dir);
}

std::optional<Move> ParseMove(std::string_view text) {
    std::size_t i = 0;
    // One to three digits: no board has more than 16 rows or 15 columns.
    const auto number = [&](int& out) {
        const std::size_t begin = i;
        // Three digits keep the value at 999 or less; a fourth stays unread and fails the next
        // check.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - begin < 3) {
            out = out * 10 + (text[i++] - '0');
        }
        return i > begin;
    };
    Move move;
    // Each size test comes before the character is read, and number() adds to a field that must
    // start at 0.
    if (i >= text.size() || text[i++] != 'r' || !number(move.Cell.Row)) return std::nullopt;
    if (i >= text.size() || text[i++] != 'c' || !number(move.Cell.Col)) return std::nullopt;
    // Exactly one character must remain, the direction: "r3c5R" arrives here with i at 4 and size
    // 5.
    if (i + 1 != text.size()) return std::nullopt;
    for (Direction dir : kDirections) {
        if (text[i] == LetterOf(dir)) {
            move.Dir = dir;
            return move;
        }
    }
    return std::nullopt;
}

bool PlayMove(GameState& state, const Move& move) {
    // TraceSlide does not look at what stands on the starting cell, so without this test a wall
    // could be moved.
    if (!IsAtom(BoardCell(state, move.Cell.Row, move.Cell.Col))) {
        return false;
    }
    const SlidePath path = TraceSlide(state, move.Cell, move.Dir);
    // With length 0 the stop is the starting cell, and the writes below would erase the atom.
    if (path.Length == 0) {
        return false;
    }
    const CellPos stop = path.Stop();
    // Copy first, clear second: the reverse order would write floor to both cells.
    state.Board[stop.Row][stop.Col] = state.Board[move.Cell.Row][move.Cell.Col];
    state.Board[move.Cell.Row][move.Cell.Col] = kFloor;
    return true;
}

}  // namespace velmor::game
