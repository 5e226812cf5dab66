// The side panel: title, move count, level chooser, the level's name and molecule picture, the banner.
#include "draw/panel.h"

#include <cassert>
#include <string>

#include "draw/board.h"
#include "game/asset_files.h"
#include "game/cell_sprites.h"
#include "game/game_state.h"
#include "game/layout.h"
#include "game/level_table.h"

namespace velmor::draw {
namespace {

constexpr const char* kCreditLine = "Velmor, 2026";
constexpr const char* kVictoryBanner = " V i c t o r y ! ";

}  // namespace

void DrawPanel(platform::Canvas& cv, const Pictures& pictures, const game::GameState& state) {
    const game::LevelEntry* entry = game::LevelEntryOf(state.Level);

    // Steps 1 and 2: the credit line.
    cv.Font.Name = "Courier new";
    cv.Font.Size = 12;
    cv.Font.Color = platform::clAqua;
    cv.Brush.Color = platform::clBlack;
    cv.TextOut(5, 512, kCreditLine);

    // Step 3: the hints.
    cv.Font.Size = 10;
    cv.TextOut(13, 208, "Press PgUp or PgDn");
    cv.TextOut(13, 231, "and press");
    cv.TextOut(3, 65, "Press Ctrl+arrow keys");

    // Step 4: the start box and the high-scores box, white frames on black.
    cv.Pen.Color = platform::clWhite;
    DrawBox(cv, game::kStartBox);
    DrawBox(cv, game::kHighScoresBox);
    cv.Pen.Color = platform::clBlack;

    // Step 5: their labels.
    cv.TextOut(105, 231, "space");
    cv.TextOut(66, 483, "High scores");

    // Step 6: the H of "High scores" underlined, since the H key opens the table.
    cv.Pen.Color = platform::clAqua;
    cv.MoveTo(66, 498);
    cv.LineTo(75, 498);
    cv.Pen.Color = platform::clBlack;

    // Step 7: the level's name.
    if (entry != nullptr) {
        if (entry->UpperName != nullptr) {
            cv.TextOut(entry->UpperX, game::kNameUpperY, entry->UpperName);
        }
        cv.TextOut(entry->LowerX, game::kNameLowerY, entry->LowerName);
    }

    // Step 8: the label of the name box.
    cv.Font.Size = 14;
    cv.TextOut(5, 441, "Name:");

    // Step 9: the chooser, black on lime; the number box keeps four characters up to 99.
    cv.Font.Size = 15;
    cv.Font.Bold = true;
    cv.Brush.Color = platform::clLime;
    cv.Font.Color = platform::clBlack;
    cv.TextOut(34, 136, " Level: ");
    std::string chosen = " " + std::to_string(state.ChosenLevel) + " ";
    if (state.ChosenLevel < 10) {
        chosen.insert(0, " ");
    }
    cv.TextOut(58, 172, chosen);

    // Step 10: the chooser's two buttons.
    cv.Font.Bold = false;
    cv.Draw(game::kChooserButtonX, game::kChooserButtonY, pictures.ButtonBitmap);

    // Step 11: the title with the number of levels.
    cv.Font.Name = "Arial";
    cv.Brush.Color = platform::clLime;
    cv.Font.Color = platform::clBlue;
    cv.Font.Size = 23;
    cv.TextOut(5, 20, " Velmor(" + std::to_string(state.LevelCount) + ") ");

    // Step 12: the move count's label.
    cv.Font.Color = platform::clBlack;
    cv.Font.Size = 18;
    cv.Font.Bold = true;
    cv.TextOut(8, 88, " Step: ");

    // Step 13: the move count, aqua on black, without a fixed width: it only grows within a level.
    cv.Font.Name = "Courier new";
    cv.Font.Color = platform::clAqua;
    cv.Brush.Color = platform::clBlack;
    cv.Font.Size = 20;
    cv.TextOut(90, 88, std::to_string(state.Steps));

    // Step 14: the settings that the marker, the pause and the score panel find afterwards.
    LeavePanelSettings(cv);

    // Step 15: the banner after a victory.
    if (state.VictoryBanner) {
        cv.Font.Bold = true;
        DrawBanner(cv);
        cv.Font.Bold = false;
        cv.Brush.Color = platform::clLime;
    }

    // Step 16: the molecule picture.
    if (entry != nullptr) {
        const int picture = game::SpritesIndexOfPicture(entry->Picture);
        assert(picture > game::kSpriteFileCount && picture <= game::kSpritesCount &&
               "every level shows one of the molecule pictures");
        cv.Draw(entry->PictureX, game::kMoleculePictureTop, pictures.Sprites[picture]);
    }
}

void LeavePanelSettings(platform::Canvas& canvas) {
    canvas.Font.Bold = false;
    canvas.Font.Name = "Arial";
    canvas.Font.Size = 18;
    canvas.Brush.Color = platform::clLime;
    canvas.Font.Color = platform::clBlack;
}

void DrawBanner(platform::Canvas& canvas) {
    canvas.Font.Size = 19;
    canvas.Brush.Color = platform::clRed;
    canvas.TextOut(10, 265, kVictoryBanner);
}

}  // namespace velmor::draw
