// The side panel: title, move count, level chooser, the level's name and molecule picture, the banner.
#include "app/game_form.h"

#include <array>
#include <string>

namespace velmor::app {
namespace {

// One level's entry: its name on one line (at y 320) or two (the first at y 300), and the
// molecule picture shown for it, by its index in Sprites, with the picture's x (top at y 340).
struct LevelEntry {
    const char* upperText;  // nullptr for a one-line name
    int upperX;
    const char* lowerText;
    int lowerX;
    int pictureSprite;
    int pictureX;
};

// Sprites 43 to 67 hold pictures for01 to for25, 68 to 71 pictures for40 to for43.
constexpr int Picture(int number) { return number <= 25 ? 42 + number : 28 + number; }

constexpr std::array<LevelEntry, 44> kLevels = {{
    {nullptr, 0, "1.WATER", 45, Picture(1), 47},
    {nullptr, 0, "2.METHANE", 37, Picture(2), 47},
    {nullptr, 0, "3.METHANOL", 33, Picture(3), 37},
    {nullptr, 0, "4.ETHENE", 37, Picture(4), 37},
    {nullptr, 0, "5.PROPENE", 44, Picture(5), 37},
    {nullptr, 0, "6.ETHANOL", 40, Picture(6), 37},
    {nullptr, 0, "7.PROPANOL", 40, Picture(7), 37},
    {nullptr, 0, "8.ETHANAL", 37, Picture(8), 37},
    {nullptr, 0, "9.PROPANON", 40, Picture(9), 37},
    {"10.METHANE", 35, "SOURNESS", 43, Picture(10), 37},
    {"11.ETHANE", 37, "SOURNESS", 41, Picture(11), 35},
    {nullptr, 0, "12.TRANSBUTENE", 19, Picture(12), 23},
    {nullptr, 0, "13.CISBUTENE", 28, Picture(13), 27},
    {nullptr, 0, "14.DIMETHYLETHER", 17, Picture(14), 29},
    {nullptr, 0, "15.BUTANOL", 32, Picture(15), 20},
    {"16.METHYL", 37, "PROPANOL", 40, Picture(16), 27},
    {nullptr, 0, "17.PROPANTRIOL", 17, Picture(17), 32},
    {"18.POLYETRA", 34, "FLOURETHANE", 34, Picture(18), 40},
    {"19.ETHANESOURNESS", 20, "ETHYLESTER", 48, Picture(19), 27},
    {nullptr, 0, "20.AMMONA", 40, Picture(20), 47},
    {"21.ETHANE", 41, "DISOURNESS", 39, Picture(21), 40},
    {nullptr, 0, "22.METHANAL", 30, Picture(22), 47},
    {nullptr, 0, "23.METHYPENTANE", 27, Picture(23), 27},
    {nullptr, 0, "24.PROPANAL", 40, Picture(24), 37},
    {nullptr, 0, "25.ETHINE", 41, Picture(25), 34},
    {nullptr, 0, "26.WATER", 45, Picture(1), 47},
    {nullptr, 0, "27.METHANE", 37, Picture(2), 47},
    {nullptr, 0, "28.METHANOL", 33, Picture(3), 37},
    {nullptr, 0, "29.ETHYLENE", 27, Picture(4), 37},
    {nullptr, 0, "30.PROPYLENE", 37, Picture(5), 37},
    {nullptr, 0, "31.ETHANAL", 33, Picture(8), 37},
    {nullptr, 0, "32.ETHANOL", 38, Picture(6), 37},
    {"33.ACETIC", 37, "ACID", 55, Picture(11), 35},
    {nullptr, 0, "34.DIMETHYLETHER", 17, Picture(14), 29},
    {nullptr, 0, "35.FORMALDEHYD", 20, Picture(22), 47},
    {nullptr, 0, "36.ACETONE", 41, Picture(9), 37},
    {nullptr, 0, "37.TRANS BUTYLEN", 14, Picture(12), 23},
    {nullptr, 0, "38.BUTHANOL", 28, Picture(15), 20},
    {nullptr, 0, "39.PROPANAL", 40, Picture(24), 37},
    {nullptr, 0, "40.PYRAN", 45, Picture(40), 37},
    {nullptr, 0, "41.CYCLO-BUTHANE", 14, Picture(41), 37},
    {nullptr, 0, "42.ETHAN", 45, Picture(42), 50},
    {"43.LACTIC", 42, "ACID", 60, Picture(43), 37},
    {nullptr, 0, "44.GLYCERIN", 25, Picture(17), 32},
}};

const LevelEntry* EntryOf(std::uint8_t level) {
    return level >= 1 && level <= kLevels.size() ? &kLevels[level - 1] : nullptr;
}

constexpr const char* kCreditLine = "Velmor, 2026";

}  // namespace

void TGameForm::DrawPanel() {
    platform::Canvas& cv = Canvas;
    const LevelEntry* entry = EntryOf(State.Level);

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
    cv.Rectangle(92, 228, 158, 255);
    cv.Rectangle(50, 478, 170, 505);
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
        if (entry->upperText != nullptr) {
            cv.TextOut(entry->upperX, 300, entry->upperText);
        }
        cv.TextOut(entry->lowerX, 320, entry->lowerText);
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
    std::string chosen = " " + std::to_string(State.ChosenLevel) + " ";
    if (State.ChosenLevel < 10) {
        chosen.insert(0, " ");
    }
    cv.TextOut(58, 172, chosen);

    // Step 10: the chooser's two buttons.
    cv.Font.Bold = false;
    cv.Draw(112, 169, ButtonBitmap);

    // Step 11: the title with the number of levels.
    cv.Font.Name = "Arial";
    cv.Brush.Color = platform::clLime;
    cv.Font.Color = platform::clBlue;
    cv.Font.Size = 23;
    cv.TextOut(5, 20, " Velmor(" + std::to_string(State.LevelCount) + ") ");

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
    cv.TextOut(90, 88, std::to_string(State.Steps));

    // Step 14: the settings that the marker, the pause and the score panel find afterwards,
    // size 18 among them.
    cv.Font.Bold = false;
    cv.Font.Name = "Arial";
    cv.Font.Size = 18;
    cv.Brush.Color = platform::clLime;
    cv.Font.Color = platform::clBlack;

    // Step 15: the banner after a victory.
    if (State.VictoryBanner) {
        cv.Font.Size = 19;
        cv.Brush.Color = platform::clRed;
        cv.Font.Bold = true;
        cv.TextOut(10, 265, " V i c t o r y ! ");
        cv.Font.Bold = false;
        cv.Brush.Color = platform::clLime;
    }

    // Step 16: the molecule picture.
    if (entry != nullptr) {
        cv.Draw(entry->pictureX, 340, Sprites[static_cast<std::size_t>(entry->pictureSprite)]);
    }
}

}  // namespace velmor::app
