// The strip of controls below the picture: a button for each of the additions' commands, with
// its key, and the player's best on the level in play.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/key_codes.h"
#include "game/layout.h"
#include "game/slide.h"
#include "platform/canvas.h"

namespace velmor::draw {

// The buttons' row, then a line for what the game has to say: a hint, the par of a won level.
inline constexpr int kStripHeight = 62;

// One button: what it says, the key it names, and the key it stands for (a press on it does
// what that key does).
struct StripButton {
    const char* Label;
    const char* KeyName;
    std::uint16_t Key;
};
inline constexpr std::array<StripButton, 6> kStripButtons{{
    {"Undo", "U", keys::kKeyU},
    {"Redo", "R", keys::kKeyR},
    {"Restart", "F5", keys::kKeyF5},
    {"Levels", "L", keys::kKeyL},
    {"Help", "F1", keys::kKeyF1},
    {"Hint", "I", keys::kKeyI},
}};

// What a hint found for the position on the board.
struct HintView {
    enum class Kind {
        Proven,        // Moves is the fewest still needed, First starts such a way
        NotProven,     // no proof within the budget: Moves is only a lower bound, First a guess
        NoWay,         // the molecule can no longer be built from here
        NotThisLevel,  // the board is not a position of the level in play
        Unavailable,   // no hint could be worked out at all (the page's worker did not load): Problem says why
    } What = Kind::NotProven;
    int Moves = 0;
    std::optional<game::Move> First;
    std::string Problem;
};

// The strip's line about a hint: at stage 1 the count, at stage 2 the move to make as well;
// `answer` is none while the hint is still being worked out.
std::string HintMessage(int stage, const std::optional<HintView>& answer);

// The strip's line after a win in `moves` moves on a level whose par is `par`. A result below par
// cannot happen with a true par; `replayed` says whether the player's moves, played again from
// the level's start, do win in that many moves, and so whether the par is the one that is wrong.
std::string ParMessage(int moves, int par, bool replayed);

// What the strip shows besides its buttons.
struct StripView {
    bool CanUndo = false;
    bool CanRedo = false;
    int Best = 0;  // the player's fewest moves on the level in play; 0: not solved yet
    int Par = 0;   // the fewest moves possible; 0: not known
    bool CanHint = false;
    std::string Message;  // the line under the buttons; empty for none
};

// A button's box on the strip, in the strip's own pixels; the same box that a press tests.
game::Box StripButtonBox(std::size_t index);
// The button under (x, y) of the strip; none between and beside them.
std::optional<std::size_t> StripButtonAt(int x, int y);

// The whole strip: its buttons (grey while there is nothing to undo or redo, or no hint to ask
// for), the best and the par, and the message line.
void DrawStrip(platform::Canvas& strip, const StripView& view);

}  // namespace velmor::draw
