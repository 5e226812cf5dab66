// The pictures loaded at startup, the sprite of each cell code, the drawing of the whole board and
// the clearing of the window.
#include "app/game_form.h"

#include <cassert>
#include <cstdint>
#include <string>

#include "game/asset_files.h"
#include "game/cell_sprites.h"
#include "game/layout.h"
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
        load(Sprites[k], game::SpritesFileName(k));
    }
    load(ButtonBitmap, game::kButtonFileName);
    load(TitleBitmap, game::kTitleFileName);
    load(FinishBitmap, game::kFinishFileName);
    if (failures > kExplainedMax) {
        message += "\n(and " + std::to_string(failures - kExplainedMax) +
                   " more picture files could not be loaded: " + others + ")";
    }
    if (failures > 0) {
        throw platform::Error(message);
    }
}

void TGameForm::DrawCell(std::uint8_t code, int x, int y) {
    const int number = game::SpriteNumberOf(code);
    assert(number < game::kSpriteFileCount && "a cell sprite is one of Sprites[1] to Sprites[42]");
    if (number >= 0) {
        Canvas.Draw(x, y, Sprites[static_cast<std::size_t>(number) + 1]);
    }
}

void TGameForm::DrawBoard() {
    ++DrawBoardCount;
    // Column by column, each from the top: where sprites overlap, the lower one and the one to the
    // right are drawn last and stay on top.
    const int width = std::min<int>(State.BoardWidth, game::kBoardColsMax);
    const int rows = std::min<int>(State.BoardRows, game::kBoardRowsMax);
    for (int c = 1; c <= width; ++c) {
        for (int r = 1; r <= rows; ++r) {
            DrawCell(State.Board[r][c], game::CellLeft(c), game::CellTop(r));
        }
    }
    CaptureCursorBackground(State.CursorRow, State.CursorCol);
    DrawCursorMarker(State.CursorRow, State.CursorCol, State.Selected == 0 ? platform::clLime : platform::clYellow);
    DrawPanel();
}

void TGameForm::ClearWindow() {
    Canvas.Brush.Color = platform::clBlack;
    DrawBox(game::kClearedArea);
}

void TGameForm::DrawBox(const game::Box& box) { Canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom); }

}  // namespace velmor::app
