// The strip of controls below the picture: a button for each of the additions' commands, with
// its key, and the player's best on the level in play.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/key_codes.h"
#include "game/layout.h"
#include "platform/canvas.h"

namespace velmor::draw {

inline constexpr int kStripHeight = 40;

// One button: what it says, the key it names, and the key it stands for (a press on it does
// what that key does).
struct StripButton {
    const char* Label;
    const char* KeyName;
    std::uint16_t Key;
};
inline constexpr std::array<StripButton, 5> kStripButtons{{
    {"Undo", "U", keys::kKeyU},
    {"Redo", "R", keys::kKeyR},
    {"Restart", "F5", keys::kKeyF5},
    {"Levels", "L", keys::kKeyL},
    {"Help", "F1", keys::kKeyF1},
}};

// What the strip shows besides its buttons.
struct StripView {
    bool CanUndo = false;
    bool CanRedo = false;
    int Best = 0;  // the player's fewest moves on the level in play; 0: not solved yet
    int Par = 0;   // the fewest moves possible; 0: not known
};

// A button's box on the strip, in the strip's own pixels; the same box that a press tests.
game::Box StripButtonBox(std::size_t index);
// The button under (x, y) of the strip; none between and beside them.
std::optional<std::size_t> StripButtonAt(int x, int y);

// The whole strip: its buttons (grey while there is nothing to undo or redo) and the best.
void DrawStrip(platform::Canvas& strip, const StripView& view);

}  // namespace velmor::draw
