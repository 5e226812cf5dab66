// The pictures loaded at startup, the sprite of each cell code, and the drawing of the whole board.
#include "app/game_form.h"

#include <string>

#include "game/cell_sprites.h"
#include "platform/error.h"

namespace velmor::app {
namespace {

// "for01.bmp" and so on: the molecule pictures are numbered 1 to 25 and 40 to 43.
std::string MoleculePictureFile(int number) {
    std::string name = "for00.bmp";
    name[3] = static_cast<char>('0' + number / 10);
    name[4] = static_cast<char>('0' + number % 10);
    return name;
}

// The file of Sprites[index]: 1 to 42 the cell sprites, 43 to 67 pictures 1 to 25, 68 to 71
// pictures 40 to 43.
std::string SpriteFileOfIndex(int index) {
    if (index <= game::kSpriteFileCount) {
        return game::SpriteFileName(index - 1);
    }
    if (index <= 67) {
        return MoleculePictureFile(index - 42);
    }
    return MoleculePictureFile(index - 28);
}

}  // namespace

void TGameForm::LoadBitmaps() {
    // Every bitmap object exists (empty) from the form's construction on, so one that fails to load
    // simply draws nothing. All files are tried, in their fixed order, even after a failure: a
    // single missing picture should cost the player that picture and no other. The first failure is
    // reported, with a count of any further ones, in one error box.
    std::string firstError;
    int failures = 0;
    auto load = [&](platform::Bitmap& bitmap, const std::string& file) {
        try {
            bitmap.LoadFromFile(file);
        } catch (const platform::Error& e) {
            if (failures++ == 0) {
                firstError = e.what();
            }
        }
    };
    for (int k = 1; k <= 71; ++k) {
        load(Sprites[k], SpriteFileOfIndex(k));
    }
    load(ButtonBitmap, "button.bmp");
    load(TitleBitmap, "dazodar.bmp");
    load(FinishBitmap, "finish.bmp");
    if (failures > 1) {
        throw platform::Error(firstError + " (and " + std::to_string(failures - 1) +
                              " more picture files could not be loaded)");
    }
    if (failures == 1) {
        throw platform::Error(firstError);
    }
}

void TGameForm::DrawCell(std::uint8_t code, int x, int y) {
    const int number = game::SpriteNumberOf(code);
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
            DrawCell(State.Board[r][c], 36 * c + 140, 36 * r - 30);
        }
    }
    CaptureCursorBackground(State.CursorRow, State.CursorCol);
    DrawCursorMarker(State.CursorRow, State.CursorCol, State.Selected == 0 ? platform::clLime : platform::clYellow);
    DrawPanel();
}

}  // namespace velmor::app
