// The slide: where an atom sent in a direction passes and stops, and the notation of one move.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmor::game {

struct GameState;  // game/game_state.h

// The four directions an atom can be sent in, and the cursor moved in.
enum class Direction : std::uint8_t { Up, Down, Left, Right };
inline constexpr std::array<Direction, 4> kDirections = {Direction::Up, Direction::Down, Direction::Left,
                                                         Direction::Right};

constexpr int RowStep(Direction dir) { return dir == Direction::Up ? -1 : dir == Direction::Down ? 1 : 0; }
constexpr int ColStep(Direction dir) { return dir == Direction::Left ? -1 : dir == Direction::Right ? 1 : 0; }

// The direction an arrow key stands for (37 left, 38 up, 39 right, 40 down); none for any other
// key code. The keyboard and the mouse hand their commands over as these codes.
std::optional<Direction> DirectionOfKey(std::uint16_t keyCode);
// The arrow key of a direction.
std::uint16_t KeyOfDirection(Direction dir);

// A board cell, rows and columns numbered from 1.
struct CellPos {
    int Row = 0;
    int Col = 0;
    friend constexpr bool operator==(CellPos, CellPos) = default;
};

// The way of one slide: the atom leaves From and enters At(1), At(2), ... At(Length), one cell
// after the other, and stops on At(Length). A Length of 0 means it cannot move at all.
struct SlidePath {
    CellPos From;
    Direction Dir = Direction::Up;
    int Length = 0;

    constexpr CellPos At(int k) const { return {From.Row + k * RowStep(Dir), From.Col + k * ColStep(Dir)}; }
    constexpr CellPos Stop() const { return At(Length); }
};

// A board the slide can run on. It names its cells in its own way (the game by row and column,
// the solver by one packed number per cell), steps from a cell to its neighbour in a direction,
// and tells whether a cell is open floor.
template <typename Board>
concept SlideBoard = requires(const Board& board, const typename Board::Cell& cell, Direction dir) {
    { board.Neighbour(cell, dir) } -> std::same_as<typename Board::Cell>;
    { board.IsOpen(cell) } -> std::convertible_to<bool>;
};

// Where a slide ends on such a board, and how many cells it passed on the way.
template <typename Cell>
struct SlideEnd {
    Cell Stop;
    int Length = 0;
};

// The slide rule itself: the atom enters the next cell for as long as that cell is open, and stops
// in front of the first one that is not. The game runs it on its level (TraceSlide below); the
// solver on its packed positions, for every move it considers.
template <SlideBoard Board>
constexpr SlideEnd<typename Board::Cell> Slide(const Board& board, typename Board::Cell from, Direction dir) {
    SlideEnd<typename Board::Cell> end{from, 0};
    for (auto next = board.Neighbour(from, dir); board.IsOpen(next); next = board.Neighbour(next, dir)) {
        end.Stop = next;
        ++end.Length;
    }
    return end;
}

// Whether an atom may enter a cell of the level: only floor is open. Cells outside the level
// count as obstacles, so that no level file can send an atom off the board, whatever its walls.
bool CanSlideInto(const GameState& state, int row, int col);

// The slide of whatever stands on `from` of the current level. A cell outside the level holds
// nothing that could move, so its path is empty.
SlidePath TraceSlide(const GameState& state, CellPos from, Direction dir);

// One move as the solver finds it and the stored solutions keep it: the atom on Cell slides in
// Dir. It is written "r3c5R": row, column, then U, D, L or R.
struct Move {
    CellPos Cell;
    Direction Dir = Direction::Up;
    friend constexpr bool operator==(const Move&, const Move&) = default;
};

char LetterOf(Direction dir);
std::string FormatMove(const Move& move);
// Reads a move written as FormatMove writes it; none when the text is anything else.
std::optional<Move> ParseMove(std::string_view text);

// Plays a move on the board, without drawing or counting: the atom is taken from its cell and
// written where its slide stops. Returns false, and changes nothing, when the cell holds no atom
// or the atom cannot move in that direction.
bool PlayMove(GameState& state, const Move& move);

}  // namespace velmor::game
