// The tables several programs share: the board's pixel layout, the picture files and the levels'
// names and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "game/asset_files.h"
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

TEST(AssetFiles, TheBitmapsInTheirLoadOrder) {
    const std::vector<std::string> names = BitmapFileNames();
    ASSERT_EQ(names.size(), 74u);
    EXPECT_EQ(names[0], "ab00.bmp");
    EXPECT_EQ(names[41], "ab41.bmp");
    EXPECT_EQ(names[42], "for01.bmp");
    EXPECT_EQ(names[66], "for25.bmp");
    EXPECT_EQ(names[67], "for40.bmp");
    EXPECT_EQ(names[70], "for43.bmp");
    EXPECT_EQ(names[71], "button.bmp");
    EXPECT_EQ(names[72], "dazodar.bmp");
    EXPECT_EQ(names[73], "finish.bmp");
    for (int index = 1; index <= kSpritesCount; ++index) {
        EXPECT_EQ(SpritesFileName(index), names[static_cast<std::size_t>(index - 1)]);
    }
    struct Case {
        int picture;
        int index;
    };
    for (const Case c : {Case{1, 43}, Case{25, 67}, Case{40, 68}, Case{43, 71}, Case{26, 0}, Case{0, 0}}) {
        EXPECT_EQ(SpritesIndexOfPicture(c.picture), c.index) << c.picture;
    }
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
