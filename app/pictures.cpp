// The pictures loaded at startup into the form's Pictures, which the drawing then only reads.
#include "app/game_form.h"

#include <cstdint>
#include <string>

#include "game/asset_files.h"
#include "platform/error.h"

namespace velmor::app {

void TGameForm::LoadBitmaps() {
    // Every bitmap object exists (empty) from the form's construction on, so one that fails to load
    // simply draws nothing. All files are tried, in their fixed order, even after a failure: a
    // single missing picture should cost the player that picture and no other. One error box names
    // every file that failed: the first ten one a line with the problem, the rest in a list.
    constexpr int kExplainedMax = 10;
    // The game's own pictures take a few megabytes; a folder of huge ones must not hold up the
    // start for long or take gigabytes, so whatever goes past this is refused before decoding.
    constexpr std::int64_t kPictureMemoryMax = 64 << 20;
    platform::PictureBudget budget(kPictureMemoryMax);
    std::string message;
    std::string others;
    int failures = 0;
    auto load = [&](platform::Bitmap& bitmap, const std::string& file) {
        try {
            bitmap.LoadFromFile(file, budget);
        } catch (const platform::Error& e) {
            if (failures++ < kExplainedMax) {
                message += (message.empty() ? "" : "\n") + std::string(e.what());
            } else {
                others += (others.empty() ? "" : ", ") + file;
            }
        }
    };
    for (int k = 1; k <= game::kSpritesCount; ++k) {
        load(Pictures.Sprites[k], game::SpritesFileName(k));
    }
    load(Pictures.ButtonBitmap, game::kButtonFileName);
    load(Pictures.TitleBitmap, game::kTitleFileName);
    load(Pictures.FinishBitmap, game::kFinishFileName);
    if (failures > kExplainedMax) {
        message += "\n(and " + std::to_string(failures - kExplainedMax) +
                   " more picture files could not be loaded: " + others + ")";
    }
    if (failures > 0) {
        throw platform::Error(message);
    }
}

}  // namespace velmor::app
