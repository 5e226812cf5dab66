// The tables several programs share: the board's pixel layout, the picture files and the levels'
// names and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/asset_files.h"
#include "game/cell_sprites.h"
#include "game/layout.h"
#include "game/level_table.h"

namespace velmor::game {
namespace {

TEST(Layout, CellsAndTheCursorMarker) {
    EXPECT_EQ(CellLeft(1), 176);
    EXPECT_EQ(CellTop(1), 6);
    EXPECT_EQ(CellLeft(5), 320);
    EXPECT_EQ(CellTop(3), 78);
    EXPECT_EQ(kVisibleCols, 14);
    EXPECT_EQ(kVisibleRows, 14);
    // The marker of cell (2, 2): box from (234, 46) to (242, 54), probe at (238, 50), the saved
    // block from (234, 46) on.
    EXPECT_EQ(MarkerLeft(2), 234);
    EXPECT_EQ(MarkerTop(2), 46);
    EXPECT_EQ(MarkerLeft(2) + kMarkerSize, 242);
    EXPECT_EQ(MarkerTop(2) + kMarkerSize, 54);
    EXPECT_EQ(MarkerProbeX(2), 238);
    EXPECT_EQ(MarkerProbeY(2), 50);
    // A press on x 176 still counts for column 0, x 177 for column 1; y 6 for row 1.
    EXPECT_EQ((176 - kPressOriginX) / kCellSize, 0);
    EXPECT_EQ((177 - kPressOriginX) / kCellSize, 1);
    EXPECT_EQ((6 - kPressOriginY) / kCellSize, 1);
    EXPECT_EQ(kMoleculePictureRight, 175);
}

// The files the game loads, in their order, written out here without the game's own naming: the
// cell sprites ab00.bmp to ab41.bmp, the molecule pictures for01.bmp to for25.bmp and for40.bmp to
// for43.bmp, then the chooser's buttons, the title and the finish picture.
std::vector<std::string> ExpectedBitmapFiles() {
    std::vector<std::string> names;
    auto numbered = [&names](const char* prefix, int from, int to) {
        for (int n = from; n <= to; ++n) {
            names.push_back(prefix + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".bmp");
        }
    };
    numbered("ab", 0, 41);
    numbered("for", 1, 25);
    numbered("for", 40, 43);
    names.insert(names.end(), {"button.bmp", "dazodar.bmp", "finish.bmp"});
    return names;
}

TEST(AssetFiles, TheBitmapsInTheirLoadOrder) {
    const std::vector<std::string> expected = ExpectedBitmapFiles();
    ASSERT_EQ(expected.size(), 74u);
    EXPECT_EQ(BitmapFileNames(), expected);
    // Sprites[1] to Sprites[71] hold the first 71 of them, in order.
    for (int index = 1; index <= kSpritesCount; ++index) {
        EXPECT_EQ(SpritesFileName(index), expected[static_cast<std::size_t>(index - 1)]) << index;
    }
    // A molecule picture's place in Sprites is where its file stands in the list; a number
    // without a picture has none.
    for (const int picture : MoleculePictureNumbers()) {
        const std::string file = MoleculePictureFileName(picture);
        const auto at = std::find(expected.begin(), expected.end(), file);
        ASSERT_NE(at, expected.end()) << file;
        EXPECT_EQ(SpritesIndexOfPicture(picture), static_cast<int>(at - expected.begin()) + 1) << picture;
    }
    EXPECT_EQ(MoleculePictureFileName(7), "for07.bmp");
    for (const int missing : {0, 26, 39, 44}) {
        EXPECT_EQ(SpritesIndexOfPicture(missing), 0) << missing;
    }
}

// The debug checks are on in the Debug build, where the test command runs every unit test once,
// and compiled out of the release build, where a name past the table is merely wrong.
TEST(AssetFilesDeathTest, ASpriteFileNumberPastTheTableIsCaughtInTheDebugBuild) {
    EXPECT_DEBUG_DEATH(SpriteFileName(kSpriteFileCount), "two digits");
}

TEST(LevelTable, FortyFourLevelsAndTheirPictures) {
    const auto entries = LevelEntries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kNamedLevelCount));
    std::map<int, int> firstX;  // picture to the x of its first use
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LevelEntry& e = entries[i];
        EXPECT_EQ(e.Level, static_cast<int>(i + 1));
        EXPECT_EQ(LevelEntryOf(e.Level), &e);
        ASSERT_NE(e.LowerName, nullptr) << e.Level;
        EXPECT_EQ(std::string(e.UpperName ? e.UpperName : e.LowerName).rfind(std::to_string(e.Level) + ".", 0), 0u)
            << "the name begins with the level's number: " << e.Level;
        const auto pictures = MoleculePictureNumbers();
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), e.Picture), pictures.end()) << e.Level;
        const auto [first, isNew] = firstX.emplace(e.Picture, e.PictureX);
        EXPECT_EQ(first->second, e.PictureX) << "level " << e.Level << " shows its picture where its first use does";
    }
    EXPECT_EQ(firstX.size(), MoleculePictureNumbers().size()) << "every picture is shown by some level";
    EXPECT_EQ(LevelEntryOf(0), nullptr);
    EXPECT_EQ(LevelEntryOf(45), nullptr);
    EXPECT_STREQ(LevelEntryOf(10)->UpperName, "10.METHANE");
    EXPECT_EQ(LevelEntryOf(31)->Picture, 8);
}

}  // namespace
}  // namespace velmor::game
