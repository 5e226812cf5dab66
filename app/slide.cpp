// The slide move: the selected atom travels until the next cell is not floor, animated cell by cell.
#include "app/game_form.h"

#include <cassert>

#include "draw/animation.h"
#include "game/match.h"
#include "game/slide.h"

namespace velmor::app {

void TGameForm::SlideAtom() {
    // The callers pass only arrows; any other command moves nothing, like an atom against a wall.
    const game::CellPos from{State.CursorRow, State.CursorCol};
    const auto dir = game::DirectionOfKey(State.KeyCode);
    const game::SlidePath path = dir ? game::TraceSlide(State, from, *dir) : game::SlidePath{from};

    // A move of any length counts once, and only while the level is unsolved.
    const bool counted = path.Length > 0 && State.Solved == 0;
    if (counted) {
        ++State.Steps;
    }
    // The cells below are written by index. The atom stops on floor, which lies inside the level:
    // every cell outside it reads as wall.
    assert((path.Length == 0 || game::BoardCell(State, path.Stop().Row, path.Stop().Col) == game::kFloor) &&
           "a slide stays inside the level");
    SlideCells(State, path);
    DrawCursorMarker(State.CursorRow, State.CursorCol, platform::clYellow);
    if (counted) {
        NoteMove(game::Move{from, path.Dir}, path.Stop());
    }

    const game::MatchCounts counts = game::MatchMolecule(State);
    if (counts.Complete() && State.Solved != 1) {
        State.Solved = 1;
        RunVictorySequence();
    }
}

void TGameForm::SlideCells(game::GameState& state, const game::SlidePath& path) {
    for (int k = 1; k <= path.Length; ++k) {
        const game::CellPos cell = path.At(k - 1);
        const game::CellPos next = path.At(k);
        const std::uint8_t atom = state.Board[cell.Row][cell.Col];
        state.Board[cell.Row][cell.Col] = game::kFloor;
        state.VictoryBanner = false;

        const bool reduced = ReducedMotion && Additions;
        if (!reduced) {
            AnimateSlideStep(atom, cell, path.Dir);
        }

        state.CursorRow = static_cast<std::uint8_t>(next.Row);
        state.CursorCol = static_cast<std::uint8_t>(next.Col);
        state.Board[next.Row][next.Col] = atom;
        DrawBoardOf(state);
        if (reduced) {
            // The board with the atom one cell on stands as the cell's one picture.
            AnimationPause();
        } else if (k < path.Length) {
            // The atom on the grid line reaches the screen too, before the next cell's first
            // floor drawing clears its way: every quarter of a cell is then seen, and the atom
            // never jumps half a cell.
            Flush();
        }
    }
}

void TGameForm::AnimateSlideStep(std::uint8_t atom, game::CellPos cell, game::Direction dir) {
    // Each floor drawing erases the atom's previous picture; a pause follows every drawing. The
    // floor alone is never shown: it reaches the screen together with the atom's next picture,
    // so the atom stays in sight all the way.
    for (const draw::SlideFrame& frame : draw::SlideFrames(atom, cell, dir)) {
        DrawCell(frame.Code, frame.X, frame.Y);
        if (frame.ErasesOnly) {
            HoldFrame();
        }
        AnimationPause();
    }
}

}  // namespace velmor::app
