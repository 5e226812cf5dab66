// The levels' names and molecule pictures; levels 26 to 39 and 44 show pictures of earlier levels,
// each at the same x as at its first use.
#include "game/level_table.h"

#include <array>

namespace velmor::game {
namespace {

// Rows are filled by position: level, upper name and its x, lower name and its x, picture, picture
// x. Row order is a rule, because LevelEntryOf finds a level by its index and never looks at the
// Level field; a row out of place would give a level another's name and picture. A one-line name
// goes in the lower pair, with nullptr and 0 above it. Picture numbers are not contiguous: 26 to
// 39 do not occur.
constexpr std::array<LevelEntry, kNamedLevelCount> kLevels = {{
    {1, nullptr, 0, "1.WATER", 45, 1, 47},
    {2, nullptr, 0, "2.METHANE", 37, 2, 47},
    {3, nullptr, 0, "3.METHANOL", 33, 3, 37},
    {4, nullptr, 0, "4.ETHENE", 37, 4, 37},
    {5, nullptr, 0, "5.PROPENE", 44, 5, 37},
    {6, nullptr, 0, "6.ETHANOL", 40, 6, 37},
    {7, nullptr, 0, "7.PROPANOL", 40, 7, 37},
    {8, nullptr, 0, "8.ETHANAL", 37, 8, 37},
    {9, nullptr, 0, "9.PROPANON", 40, 9, 37},
    {10, "10.METHANE", 35, "SOURNESS", 43, 10, 37},
    {11, "11.ETHANE", 37, "SOURNESS", 41, 11, 35},
    {12, nullptr, 0, "12.TRANSBUTENE", 19, 12, 23},
    {13, nullptr, 0, "13.CISBUTENE", 28, 13, 27},
    {14, nullptr, 0, "14.DIMETHYLETHER", 17, 14, 29},
    {15, nullptr, 0, "15.BUTANOL", 32, 15, 20},
    {16, "16.METHYL", 37, "PROPANOL", 40, 16, 27},
    {17, nullptr, 0, "17.PROPANTRIOL", 17, 17, 32},
    {18, "18.POLYETRA", 34, "FLOURETHANE", 34, 18, 40},
    {19, "19.ETHANESOURNESS", 20, "ETHYLESTER", 48, 19, 27},
    {20, nullptr, 0, "20.AMMONA", 40, 20, 47},
    {21, "21.ETHANE", 41, "DISOURNESS", 39, 21, 40},
    {22, nullptr, 0, "22.METHANAL", 30, 22, 47},
    {23, nullptr, 0, "23.METHYPENTANE", 27, 23, 27},
    {24, nullptr, 0, "24.PROPANAL", 40, 24, 37},
    {25, nullptr, 0, "25.ETHINE", 41, 25, 34},
    {26, nullptr, 0, "26.WATER", 45, 1, 47},
    {27, nullptr, 0, "27.METHANE", 37, 2, 47},
    {28, nullptr, 0, "28.METHANOL", 33, 3, 37},
    {29, nullptr, 0, "29.ETHYLENE", 27, 4, 37},
    {30, nullptr, 0, "30.PROPYLENE", 37, 5, 37},
    {31, nullptr, 0, "31.ETHANAL", 33, 8, 37},
    {32, nullptr, 0, "32.ETHANOL", 38, 6, 37},
    {33, "33.ACETIC", 37, "ACID", 55, 11, 35},
    {34, nullptr, 0, "34.DIMETHYLETHER", 17, 14, 29},
    {35, nullptr, 0, "35.FORMALDEHYD", 20, 22, 47},
    {36, nullptr, 0, "36.ACETONE", 41, 9, 37},
    {37, nullptr, 0, "37.TRANS BUTYLEN", 14, 12, 23},
    {38, nullptr, 0, "38.BUTHANOL", 28, 15, 20},
    {39, nullptr, 0, "39.PROPANAL", 40, 24, 37},
    {40, nullptr, 0, "40.PYRAN", 45, 40, 37},
    {41, nullptr, 0, "41.CYCLO-BUTHANE", 14, 41, 37},
    {42, nullptr, 0, "42.ETHAN", 45, 42, 50},
    {43, "43.LACTIC", 42, "ACID", 60, 43, 37},
    {44, nullptr, 0, "44.GLYCERIN", 25, 17, 32},
}};

}  // namespace

// The span views the constant table without copying it, so it stays valid for the whole run.
// Element i describes level i + 1.
std::span<const LevelEntry> LevelEntries() { return kLevels; }

const LevelEntry* LevelEntryOf(int level) {
    // The range test runs before the index is formed: level 44 reads kLevels[43], while 0 and 45
    // give nullptr, which callers must check for.
    return level >= 1 && level <= kNamedLevelCount ? &kLevels[level - 1] : nullptr;
}

}  // namespace velmor::game
