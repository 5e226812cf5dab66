// The history of the level in play: moves and restarts, played and unplayed by the slide rule.
#include "game/history.h"

#include <cassert>

namespace velmor::game {
namespace {

std::uint8_t& CellOf(GameState& state, CellPos cell) {
    return state.Board[static_cast<std::size_t>(cell.Row)][static_cast<std::size_t>(cell.Col)];
}

bool InLevel(const GameState& state, CellPos cell) {
    return cell.Row >= 1 && cell.Col >= 1 && cell.Row <= state.BoardRows && cell.Col <= state.BoardWidth;
}

void PutCursor(GameState& state, CellPos cell, bool selected) {
    state.CursorRow = static_cast<std::uint8_t>(cell.Row);
    state.CursorCol = static_cast<std::uint8_t>(cell.Col);
    state.Selected = selected ? 1 : 0;
}

// Plays a move whose atom must stop on `stop` (or anywhere, when none is given), with the cursor
// following the atom as a slide leaves it. Returns where it stopped; none, changing nothing, when
// the move cannot be played so.
std::optional<CellPos> PlayStep(GameState& state, const Move& move, std::optional<CellPos> stop) {
    if (!InLevel(state, move.Cell) || !IsAtom(BoardCell(state, move.Cell.Row, move.Cell.Col))) {
        return std::nullopt;
    }
    const SlidePath path = TraceSlide(state, move.Cell, move.Dir);
    if (path.Length == 0 || (stop && path.Stop() != *stop)) {
        return std::nullopt;
    }
    PlayMove(state, move);
    PutCursor(state, path.Stop(), true);
    return path.Stop();
}

// Takes a move back: the atom on `stop` returns to the move's cell. Only a board on which the
// move, played again, would stop the atom on `stop` takes it back; any other would show a
// position that no play could have reached.
bool UnplayStep(GameState& state, const Move& move, CellPos stop) {
    if (!InLevel(state, stop) || !InLevel(state, move.Cell) || !IsAtom(BoardCell(state, stop.Row, stop.Col)) ||
        BoardCell(state, move.Cell.Row, move.Cell.Col) != kFloor) {
        return false;
    }
    const std::uint8_t atom = CellOf(state, stop);
    CellOf(state, stop) = kFloor;
    CellOf(state, move.Cell) = atom;
    const SlidePath again = TraceSlide(state, move.Cell, move.Dir);
    if (again.Length == 0 || again.Stop() != stop) {
        CellOf(state, move.Cell) = kFloor;
        CellOf(state, stop) = atom;
        return false;
    }
    PutCursor(state, move.Cell, true);
    return true;
}

}  // namespace

BoardPosition PositionOf(const GameState& state) {
    return BoardPosition{state.Board, CellPos{state.CursorRow, state.CursorCol}, state.Selected != 0};
}

void ShowPosition(GameState& state, const BoardPosition& position) {
    state.Board = position.Board;
    PutCursor(state, position.Cursor, position.Selected);
}

void History::Begin(const GameState& state) {
    start_ = PositionOf(state);
    steps_.clear();
    done_ = 0;
}

void History::RecordMove(const Move& move, CellPos stop) {
    steps_.resize(done_);
    steps_.push_back(HistoryStep{false, move, stop, {}});
    ++done_;
}

void History::RecordRestart(const BoardPosition& left) {
    steps_.resize(done_);
    steps_.push_back(HistoryStep{true, {}, {}, left});
    ++done_;
}

bool History::Undo(GameState& state) {
    if (!CanUndo()) {
        return false;
    }
    const HistoryStep& step = steps_[done_ - 1];
    if (step.Restart) {
        ShowPosition(state, step.Left);
    } else if (!UnplayStep(state, step.Played, step.Stop)) {
        return false;
    }
    --done_;
    state.Steps = PathLength();
    return true;
}

bool History::Redo(GameState& state) {
    if (!CanRedo()) {
        return false;
    }
    const HistoryStep& step = steps_[done_];
    if (step.Restart) {
        ShowPosition(state, start_);
    } else if (!PlayStep(state, step.Played, step.Stop)) {
        return false;
    }
    ++done_;
    state.Steps = PathLength();
    return true;
}

std::vector<Move> History::Path() const {
    std::vector<Move> path;
    for (std::size_t i = 0; i < done_; ++i) {
        if (steps_[i].Restart) {
            path.clear();
        } else {
            path.push_back(steps_[i].Played);
        }
    }
    return path;
}

int History::PathLength() const { return static_cast<int>(Path().size()); }

std::vector<std::string> History::Words() const {
    std::vector<std::string> words;
    words.reserve(steps_.size());
    for (const HistoryStep& step : steps_) {
        words.push_back(step.Restart ? std::string(kRestartWord) : FormatMove(step.Played));
    }
    return words;
}

std::optional<std::string> History::Replay(GameState& state, const std::vector<std::string>& words, std::size_t done) {
    if (done > words.size()) {
        return "it says " + std::to_string(done) + " of " + std::to_string(words.size()) + " moves are on the board";
    }
    GameState board = state;
    History built;
    built.Begin(board);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == kRestartWord) {
            built.RecordRestart(PositionOf(board));
            ShowPosition(board, built.start_);
            continue;
        }
        const std::optional<Move> move = ParseMove(word);
        if (!move) {
            return "step " + std::to_string(i + 1) + ", \"" + word + "\", is no move";
        }
        const std::optional<CellPos> stop = PlayStep(board, *move, std::nullopt);
        if (!stop) {
            return "move " + std::to_string(i + 1) + ", " + word + ", cannot be played on the level";
        }
        built.RecordMove(*move, *stop);
    }
    while (built.done_ > done) {
        // Every move was just played on this board, so each one can be taken back.
        const bool undone = built.Undo(board);
        assert(undone && "a move just played can be taken back");
        (void)undone;
    }
    state.Board = board.Board;
    PutCursor(state, CellPos{board.CursorRow, board.CursorCol}, board.Selected != 0);
    *this = std::move(built);
    state.Steps = PathLength();
    return std::nullopt;
}

}  // namespace velmor::game
