// A solution shown move by move on a board of its own, apart from the game in play: the stored
// fewest moves of a level, or the player's own best.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/history.h"
#include "game/slide.h"

namespace velmor::app {

class SolutionPlayback {
public:
    enum class Kind {
        Optimal,  // the fewest moves possible, as the stored or proven solution makes them
        Best,     // the player's own best solution
    };

    // What the playback made of a solution: the playback, or why the moves cannot be shown.
    struct Made;

    // The playback of `moves` on `start`, a state that shows the level at its start. Every move is
    // played through the game's slide rule first, so that a solution that does not fit its level
    // is refused before anything is shown, naming the move that does not fit.
    static Made Make(Kind kind, const game::GameState& start, const std::vector<game::Move>& moves);

    Kind What() const { return kind_; }
    int Level() const { return shown_.Level; }
    // How many moves there are, and how many of them stand on the board now.
    int Count() const { return static_cast<int>(moves_.size()); }
    int Shown() const { return at_; }
    bool AtStart() const { return at_ == 0; }
    bool AtEnd() const { return at_ == Count(); }

    // The board as the playback shows it: the level after Shown() moves, the count at Shown(), the
    // cursor on the atom last moved (picked up), or at the level's start with nothing picked up.
    const game::GameState& Board() const { return shown_; }
    // The same, for the slide to animate on; Forward and Back put it right afterwards in any case.
    game::GameState& BoardToAnimate() { return shown_; }

    // The next move as the slide carries its atom, none at the end; the last move shown carried
    // back from where it stopped to where it started, none at the start.
    std::optional<game::SlidePath> NextSlide() const;
    std::optional<game::SlidePath> BackSlide() const;
    // The atom that the next move slides, and the one that the last move slid.
    std::optional<game::CellPos> NextAtom() const;

    // One move on or back, or to either end. Each shows the position the moves played through the
    // slide rule reach; nothing moves past an end.
    void Forward();
    void Back();
    void ToStart();
    void ToEnd();

    // The line that says what is shown: "Best solution: move 5 of 23".
    std::string Line() const;

private:
    SolutionPlayback() = default;
    void Show(int at);

    Kind kind_ = Kind::Optimal;
    std::vector<game::Move> moves_;
    // The position before the first move and after each move; the stop of each move.
    std::vector<game::BoardPosition> positions_;
    std::vector<game::CellPos> stops_;
    game::GameState shown_;
    int at_ = 0;
    // The last move finishes the molecule.
    bool finishes_ = false;
};

struct SolutionPlayback::Made {
    std::optional<SolutionPlayback> Playback;
    std::string Problem;  // empty when the playback was made
};

// What each kind is called on the screen.
const char* KindName(SolutionPlayback::Kind kind);

// The opposite of a direction: the way an atom goes back.
game::Direction Opposite(game::Direction dir);

}  // namespace velmor::app
