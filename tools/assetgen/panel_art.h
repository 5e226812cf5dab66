// The pictures around the board: the level chooser's buttons, the victory pictures, the icon.
#pragma once

#include "game/layout.h"
#include "tools/assetgen/art_common.h"

namespace velmor::tools {

// The pictures' sizes at the game's own pixels (a factor makes larger versions); where the game draws them is in game/layout.h.
inline constexpr int kButtonWidth = 15;
inline constexpr int kButtonHeight = 31;  // the upper button's 15 rows, one dark row, the lower 15
inline constexpr int kTitleWidth = 644;
inline constexpr int kTitleHeight = 392;
// The congratulation is drawn at (185, 440) but belongs under the middle of the window, like the
// title: its picture is twice as wide as the distance from 185 to the window's middle.
inline constexpr int kFinishWidth = 2 * (game::kClientWidth / 2 - game::kFinishPictureX);
inline constexpr int kFinishHeight = 90;
inline constexpr int kIconSize = 32;

// button.bmp: an up arrow over y 0..14 and a down arrow over y 16..30.
Canvas MakeChooserButtons(int factor = 1);
// dazodar.bmp: the game's name, large, over a glow, and under it a flask with atoms rising from
// it, which fits the victory after any level.
Canvas MakeTitlePicture(int factor = 1);
// finish.bmp: the congratulation under the title.
Canvas MakeFinishPicture(int factor = 1);
// velmor_icon.bmp: the window icon.
Canvas MakeWindowIcon();

}  // namespace velmor::tools
