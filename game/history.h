// The history of the level in play: its moves and restarts, taken back and done again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "game/slide.h"

namespace velmor::game {

// What the board shows at one moment: the cells, the cursor, whether the atom under it is picked
// up. The count is not part of it; it always follows from the moves on the board.
struct BoardPosition {
    BoardGrid Board{};
    CellPos Cursor;
    bool Selected = false;
    friend bool operator==(const BoardPosition&, const BoardPosition&) = default;
};

// The position a state shows now.
BoardPosition PositionOf(const GameState& state);
// Puts a position on the board of a state.
void ShowPosition(GameState& state, const BoardPosition& position);

// One step of the history: a move that slid an atom, or a restart of the level.
struct HistoryStep {
    bool Restart = false;
    // A move: the atom on Played.Cell slid in Played.Dir and stopped on Stop.
    Move Played;
    CellPos Stop;
    // A restart: the position it left, so that taking the restart back shows it again.
    BoardPosition Left;
};

// The moves and restarts of one level since it was started from another level (or loaded), in
// order, and how many of them are on the board now; the ones after are those that can be done
// again. Moves play and unplay through the slide rule, so that a step that does not fit the board
// is refused instead of putting an atom where it could not have gone.
class History {
public:
    // Starts an empty history on the level as the state shows it right after its load.
    void Begin(const GameState& state);

    // Records a move that has just slid an atom from `move.Cell` to `stop`. The steps that could
    // be done again are dropped: a new move starts a new line of play.
    void RecordMove(const Move& move, CellPos stop);
    // Records a restart of the level from `left`, the position it leaves. Like a move it drops
    // the steps that could be done again.
    void RecordRestart(const BoardPosition& left);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }

    // Takes the last step back on the state's board: a move's atom returns to its cell, with the
    // cursor on it and picked up; a restart shows the position it left. Steps becomes the length
    // of the path now on the board. Returns false, changing nothing, when there is nothing to take
    // back or the board does not hold what the step left there.
    bool Undo(GameState& state);
    // Does the next step again: the move slides its atom by the slide rule (the cursor on it,
    // picked up); a restart shows the level's start. Returns false, changing nothing, when there is
    // nothing to do again or the move cannot be played on the board.
    bool Redo(GameState& state);

    // The moves of the path on the board: those after the last restart that is on the board.
    std::vector<Move> Path() const;
    // How many moves that path has; the move counter shows it.
    int PathLength() const;

    // Every step, done or not, and how many are done.
    const std::vector<HistoryStep>& Steps() const { return steps_; }
    std::size_t Done() const { return done_; }
    // The level's start, from which restarts begin again.
    const BoardPosition& Start() const { return start_; }

    // The steps as text, one word each, done and not: a move as FormatMove writes it ("r3c5R"),
    // a restart as "new".
    std::vector<std::string> Words() const;

    // Builds the history of `words` (as Words gives them, `done` of them on the board) on the
    // level that `state` holds at its start, and shows the position they reach on it. On a word
    // that is no step, or a move that cannot be played there, returns what is wrong with it and
    // leaves the state and the history as they were.
    std::optional<std::string> Replay(GameState& state, const std::vector<std::string>& words, std::size_t done);

private:
    BoardPosition start_;
    std::vector<HistoryStep> steps_;
    std::size_t done_ = 0;
};

// The word of a restart in History::Words.
inline constexpr std::string_view kRestartWord = "new";

}  // namespace velmor::game
