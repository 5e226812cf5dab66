// The pictures the game draws with, loaded once at startup and then only read.
#pragma once

#include <array>

#include "game/asset_files.h"
#include "platform/bitmap.h"

namespace velmor::draw {

// Sprites[1] to Sprites[71] (index 0 unused; game/asset_files.h says which file each one holds),
// the level chooser's buttons and the victory screen's two pictures. A picture that failed to load
// stays empty and draws nothing.
struct Pictures {
    std::array<platform::Bitmap, game::kSpritesCount + 1> Sprites;
    platform::Bitmap ButtonBitmap;
    platform::Bitmap TitleBitmap;
    platform::Bitmap FinishBitmap;
};

}  // namespace velmor::draw
