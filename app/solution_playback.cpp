// A solution played move by move on a board of its own.
#include "app/solution_playback.h"

#include <cstdlib>

#include "game/match.h"

namespace velmor::app {

// Plays a list of moves once through the slide rule, keeps the position before the first move and
// after each one, and then shows any of them by index. Make builds these lists; Forward, Back,
// ToStart and ToEnd all go through Show, which puts a stored position on the shown board.
// NextSlide and BackSlide only describe a path to animate and leave the index where it is.
const char* KindName(SolutionPlayback::Kind kind) {
    return kind == SolutionPlayback::Kind::Optimal ? "Best solution" : "Your best";
}

game::Direction Opposite(game::Direction dir) {
    switch (dir) {
        case game::Direction::Up: return game::Direction::Down;
        case game::Direction::Down: return game::Direction::Up;
        case game::Direction::Left: return game::Direction::Right;
        case game::Direction::Right: break;
    }
    return game::Direction::Left;
}

SolutionPlayback::Made SolutionPlayback::Make(Kind kind, const game::GameState& start,
                                              const std::vector<game::Move>& moves) {
    Made made;
    SolutionPlayback playback;
    playback.kind_ = kind;
    playback.moves_ = moves;
    playback.shown_ = start;
    game::GameState board = start;
    playback.positions_.push_back(game::PositionOf(board));
    for (std::size_t m = 0; m < moves.size(); ++m) {
        const game::Move& move = moves[m];
        // Traced before PlayMove changes the board, because the stop is needed once the atom has
        // gone from its starting cell.
        const game::SlidePath path = game::TraceSlide(board, move.Cell, move.Dir);
        if (!game::PlayMove(board, move)) {
            made.Problem = "move " + std::to_string(m + 1) + " (" + game::FormatMove(move) + ") shifts no atom";
            return made;
        }
        // After a move the cursor stands on the atom, still picked up, as after a slide in play.
        board.CursorRow = static_cast<std::uint8_t>(path.Stop().Row);
        board.CursorCol = static_cast<std::uint8_t>(path.Stop().Col);
        board.Selected = 1;
        // positions_ stays one entry ahead of stops_: move m ends at stops_[m] and leaves the
        // board of positions_[m + 1].
        playback.positions_.push_back(game::PositionOf(board));
        playback.stops_.push_back(path.Stop());
    }
    playback.finishes_ = game::MatchMolecule(board).Complete();
    playback.Show(0);
    made.Playback = std::move(playback);
    return made;
}

// The index is not checked here, so callers must keep it within 0 to Count().
void SolutionPlayback::Show(int at) {
    at_ = at;
    game::ShowPosition(shown_, positions_[at]);
    shown_.Steps = at;
    shown_.VictoryBanner = false;
}

std::optional<game::SlidePath> SolutionPlayback::NextSlide() const {
    if (AtEnd()) return std::nullopt;
    const game::Move& move = moves_[at_];
    return game::TraceSlide(Board(), move.Cell, move.Dir);
}

std::optional<game::SlidePath> SolutionPlayback::BackSlide() const {
    if (AtStart()) return std::nullopt;
    const game::Move& move = moves_[at_ - 1];
    const game::CellPos stop = stops_[at_ - 1];
    // A slide runs along one row or column, so one difference is zero: from (2, 2) to (2, 7) gives
    // 0 + 5 = 5 cells.
    const int length = std::abs(stop.Row - move.Cell.Row) + std::abs(stop.Col - move.Cell.Col);
    return game::SlidePath{stop, Opposite(move.Dir), length};
}

std::optional<game::CellPos> SolutionPlayback::NextAtom() const {
    if (AtEnd()) return std::nullopt;
    return moves_[at_].Cell;
}

void SolutionPlayback::Forward() {
    if (!AtEnd()) Show(at_ + 1);
}

void SolutionPlayback::Back() {
    if (!AtStart()) Show(at_ - 1);
}

void SolutionPlayback::ToStart() { Show(0); }

void SolutionPlayback::ToEnd() { Show(Count()); }

std::string SolutionPlayback::Line() const {
    const std::string what = std::string(KindName(kind_)) + ": ";
    const std::string count = std::to_string(Count()) + (Count() == 1 ? " move" : " moves");
    // Tested before the end, so an empty list, which is at both ends, reads "the start, 0 moves".
    if (AtStart()) return what + "the start, " + count;
    std::string line = what + "move " + std::to_string(at_) + " of " + std::to_string(Count());
    if (AtEnd() && finishes_) line += ", the molecule stands";
    return line;
}

}  // namespace velmor::app
