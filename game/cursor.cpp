// The cursor's step and the jump search over the board.
#include "game/cursor.h"

#include "game/game_state.h"

#include <algorithm>

namespace velmor::game {

void StepCursor(GameState& state, Direction dir) {
    switch (dir) {
        case Direction::Up:
            if (state.CursorRow > 1) --state.CursorRow;
            break;
        case Direction::Down:
            if (state.CursorRow < state.BoardRows) ++state.CursorRow;
            break;
        case Direction::Left:
            if (state.CursorCol > 1) --state.CursorCol;
            break;
        case Direction::Right:
            if (state.CursorCol < state.BoardWidth) ++state.CursorCol;
            break;
    }
}

bool JumpCursor(GameState& state, Direction dir) {
    const int row = state.CursorRow;
    const int col = state.CursorCol;
    const int rows = state.BoardRows;
    const int width = state.BoardWidth;

    // Examines one cell; on an atom the cursor moves there and the search is over. Cells outside
    // the level read as wall, so a cursor left outside a smaller level finds nothing there.
    auto found = [&state](int r, int c) {
        if (!IsAtom(BoardCell(state, r, c))) {
            return false;
        }
        state.CursorRow = static_cast<std::uint8_t>(r);
        state.CursorCol = static_cast<std::uint8_t>(c);
        return true;
    };

    // Each direction walks the rest of the cursor's own line, nearest cell first, then whole lines
    // further on, wrapping at the board's edge. Every whole line is taken once, the cursor's own
    // line last: that is one full pass, after which searching on would only repeat itself, so a
    // board without atoms ends the search with the cursor where it was.
    switch (dir) {
        case Direction::Right:
            for (int c = col + 1; c <= width; ++c)
                if (found(row, c)) return true;
            for (int r = row + 1; r <= rows; ++r)
                for (int c = 1; c <= width; ++c)
                    if (found(r, c)) return true;
            for (int r = 1; r <= std::min(row, rows); ++r)
                for (int c = 1; c <= width; ++c)
                    if (found(r, c)) return true;
            return false;

        case Direction::Down:
            for (int r = row + 1; r <= rows; ++r)
                if (found(r, col)) return true;
            for (int c = col + 1; c <= width; ++c)
                for (int r = 1; r <= rows; ++r)
                    if (found(r, c)) return true;
            for (int c = 1; c <= std::min(col, width); ++c)
                for (int r = 1; r <= rows; ++r)
                    if (found(r, c)) return true;
            return false;

        // Left and Up walk whole lines from one short of the far edge: no atom can stand in the
        // level's last column or last row, as walls close every level in.
        case Direction::Left:
            for (int c = col - 1; c >= 1; --c)
                if (found(row, c)) return true;
            for (int r = row - 1; r >= 1; --r)
                for (int c = width - 1; c >= 1; --c)
                    if (found(r, c)) return true;
            for (int r = rows; r >= std::max(row, 1); --r)
                for (int c = width - 1; c >= 1; --c)
                    if (found(r, c)) return true;
            return false;

        case Direction::Up:
            for (int r = row - 1; r >= 1; --r)
                if (found(r, col)) return true;
            for (int c = col - 1; c >= 1; --c)
                for (int r = rows - 1; r >= 1; --r)
                    if (found(r, c)) return true;
            for (int c = width; c >= std::max(col, 1); --c)
                for (int r = rows - 1; r >= 1; --r)
                    if (found(r, c)) return true;
            return false;
    }
    return false;
}

}  // namespace velmor::game
