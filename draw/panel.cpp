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

    // The credit line.
    cv.Font.Name = "Courier new";
    cv.Font.Size = 12;
    cv.Font.Color = platform::clAqua;
    cv.Brush.Color = platform::clBlack;
    cv.TextOut(game::kCreditLineAt.X, game::kCreditLineAt.Y, kCreditLine);

    // The hints.
    cv.Font.Size = 10;
    cv.TextOut(game::kChooserHintAt.X, game::kChooserHintAt.Y, "Press PgUp or PgDn");
    cv.TextOut(game::kStartHintAt.X, game::kStartHintAt.Y, "and press");
    cv.TextOut(game::kJumpHintAt.X, game::kJumpHintAt.Y, "Press Ctrl+arrow keys");

    // The start box and the high-scores box, white frames on black.
    cv.Pen.Color = platform::clWhite;
    DrawBox(cv, game::kStartBox);
    DrawBox(cv, game::kHighScoresBox);
    cv.Pen.Color = platform::clBlack;

    // Their labels.
    cv.TextOut(game::kStartLabelAt.X, game::kStartLabelAt.Y, "space");
    cv.TextOut(game::kHighScoresLabelAt.X, game::kHighScoresLabelAt.Y, "High scores");

    // The H of "High scores" underlined, since the H key opens the table.
    cv.Pen.Color = platform::clAqua;
    cv.MoveTo(game::kHotKeyLineFrom.X, game::kHotKeyLineFrom.Y);
    cv.LineTo(game::kHotKeyLineTo.X, game::kHotKeyLineTo.Y);
    cv.Pen.Color = platform::clBlack;

    // The level's name.
    if (entry != nullptr) {
        if (entry->UpperName != nullptr) {
            cv.TextOut(entry->UpperX, game::kNameUpperY, entry->UpperName);
        }
        cv.TextOut(entry->LowerX, game::kNameLowerY, entry->LowerName);
    }

    // The label of the name box.
    cv.Font.Size = 14;
    cv.TextOut(game::kNameLabelAt.X, game::kNameLabelAt.Y, "Name:");

    // The chooser, black on lime; the number box keeps four characters up to 99.
    cv.Font.Size = 15;
    cv.Font.Bold = true;
    cv.Brush.Color = platform::clLime;
    cv.Font.Color = platform::clBlack;
    cv.TextOut(game::kLevelLabelAt.X, game::kLevelLabelAt.Y, " Level: ");
    std::string chosen = " " + std::to_string(state.ChosenLevel) + " ";
    if (state.ChosenLevel < 10) {
        chosen.insert(0, " ");
    }
    cv.TextOut(game::kChosenLevelAt.X, game::kChosenLevelAt.Y, chosen);

    // The chooser's two buttons.
    cv.Font.Bold = false;
    cv.Draw(game::kChooserButtonX, game::kChooserButtonY, pictures.ButtonBitmap);

    // The title with the number of levels.
    cv.Font.Name = "Arial";
    cv.Brush.Color = platform::clLime;
    cv.Font.Color = platform::clBlue;
    cv.Font.Size = 23;
    cv.TextOut(game::kTitleAt.X, game::kTitleAt.Y, " Velmor(" + std::to_string(state.LevelCount) + ") ");

    // The move count's label.
    cv.Font.Color = platform::clBlack;
    cv.Font.Size = 18;
    cv.Font.Bold = true;
    cv.TextOut(game::kStepLabelAt.X, game::kStepLabelAt.Y, " Step: ");

    // The move count, aqua on black, without a fixed width: it only grows within a level.
    cv.Font.Name = "Courier new";
    cv.Font.Color = platform::clAqua;
    cv.Brush.Color = platform::clBlack;
    cv.Font.Size = 20;
    cv.TextOut(game::kStepsAt.X, game::kStepsAt.Y, std::to_string(state.Steps));

    // The settings that the marker, the pause and the score panel find afterwards.
    LeavePanelSettings(cv);

    // The banner after a victory.
    if (state.VictoryBanner) {
        cv.Font.Bold = true;
        DrawBanner(cv);
        cv.Font.Bold = false;
        cv.Brush.Color = platform::clLime;
    }

    // The molecule picture.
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
    canvas.TextOut(game::kBannerAt.X, game::kBannerAt.Y, kVictoryBanner);
}

}  // namespace velmor::draw
