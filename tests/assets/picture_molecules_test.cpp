// Reading the molecule pictures' molecules from a level file, and the checks on shared pictures.
#include "tools/assetgen/molecule_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <utility>

#include "asset_fixture.h"
#include "game/asset_files.h"
#include "game/layout.h"

namespace velmor::tools {
namespace {

// Turns the reader's failure into text the tests can search. An empty string means the file was
// read without complaint. Other exception types than std::runtime_error aren't caught, so they
// fail the calling test.
std::string ErrorOf(const std::filesystem::path& levelFile) {
    try {
        ReadPictureMolecules(levelFile.string());
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(PictureMolecules, EachPictureTakesTheMoleculeOfItsFirstLevelAtItsPanelPlace) {
    testing::ScratchDir dir("first_levels");
    const auto file = dir.Path() / "levels.txt";
    // Two rows of floor around the molecule: the picture shows only the atoms' box.
    testing::WriteLevelFile(file, 44, {{7, {"0000", "02L3", "0000"}}, {42, {"0550", "2AA3", "0440"}}});
    const auto pictures = ReadPictureMolecules(file.string());

    // A set, so the final comparison doesn't depend on the order in which the reader lists the
    // pictures.
    std::set<int> numbers;
    for (const auto& [use, molecule] : pictures) {
        numbers.insert(use.Picture);
        EXPECT_EQ(use.Level, use.Picture) << "a picture is first used by the level of its own number";
        if (use.Picture == 7) {
            // The file has "02L3" between two rows of zeros. Cutting the empty rows and the empty
            // first column leaves "2L3".
            EXPECT_EQ(molecule, (MoleculeRows{"2L3"}));
        } else if (use.Picture == 42) {
            // Nothing is cut here: the zeros at the corners stay because the middle row reaches
            // both outer columns and the box is a rectangle.
            EXPECT_EQ(molecule, (MoleculeRows{"0550", "2AA3", "0440"}));
            EXPECT_EQ(use.X, 50);
        } else if (use.Picture == 15) {
            EXPECT_EQ(use.X, 20);
        }
    }
    // Levels 26 to 39 and 44 reuse an earlier level's picture, as the pairs in the next test list.
    // Of 44 levels that leaves 29 pictures: 1 to 25 and 40 to 43.
    std::set<int> expected;
    for (int n = 1; n <= 25; ++n) {
        expected.insert(n);
    }
    expected.insert({40, 41, 42, 43});
    EXPECT_EQ(numbers, expected);
}

// Only the later level of a pair is given a molecule here. The earlier one keeps what
// WriteLevelFile puts there by itself, which has to differ from this one for the error to arise.
TEST(PictureMolecules, LevelsThatShareAPictureMustHaveTheSameMolecule) {
    // Two levels that show one picture. The number in the picture's file name is that of First, so
    // a new row must keep the two in step.
    struct Pair {
        int First;
        int Later;
        const char* Picture;
    };
    const Pair pairs[] = {
        {1, 26, "for01.bmp"},  {2, 27, "for02.bmp"},  {3, 28, "for03.bmp"},  {4, 29, "for04.bmp"},
        {5, 30, "for05.bmp"},  {8, 31, "for08.bmp"},  {6, 32, "for06.bmp"},  {11, 33, "for11.bmp"},
        {14, 34, "for14.bmp"}, {22, 35, "for22.bmp"}, {9, 36, "for09.bmp"},  {12, 37, "for12.bmp"},
        {15, 38, "for15.bmp"}, {24, 39, "for24.bmp"}, {17, 44, "for17.bmp"},
    };
    testing::ScratchDir dir("shared");
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.Picture);
        // A fresh file for each pair, so exactly one later level is changed at a time and the
        // error can't stem from an earlier row of the table.
        const auto file = dir.Path() / ("levels" + std::to_string(pair.Later) + ".txt");
        testing::WriteLevelFile(file, 44, {{pair.Later, {"2L3", "040"}}});
        const std::string error = ErrorOf(file);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        // For the first row this looks for "levels 1 and 26". The blank after "levels" keeps the
        // file's own name, levels26.txt, from matching.
        EXPECT_NE(error.find("levels " + std::to_string(pair.First) + " and " + std::to_string(pair.Later)),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(pair.Picture), std::string::npos) << error;
    }
}

TEST(PictureMolecules, ASharedMoleculeMayStandElsewhereInItsGrid) {
    testing::ScratchDir dir("shifted");
    const auto file = dir.Path() / "levels.txt";
    // Levels 1 and 26 both come down to "2L3" once their empty rows and columns are cut, so they
    // agree. Level 7 shares its picture with no other level and may differ.
    testing::WriteLevelFile(file, 44, {{1, {"2L30"}}, {26, {"0000", "02L3"}}, {7, {"2L3", "040"}}});
    EXPECT_EQ(ErrorOf(file), "");
}

TEST(PictureMolecules, UnusableLevelFilesAreRefusedWithTheirName) {
    testing::ScratchDir dir("unusable");
    // Levels is how many levels the file gets, Molecules replaces the molecules of single levels,
    // and Says is a piece of the expected message.
    struct Case {
        const char* Name;
        int Levels;
        std::map<int, std::vector<std::string>> Molecules;
        const char* Says;
    };
    // One level too few, a molecule of floor only, and a molecule without any rows. The last two
    // must end in the same complaint, though one has a row to look at and the other has none.
    const Case cases[] = {
        {"short.txt", 43, {}, "holds 43 levels"},
        {"empty_molecule.txt", 44, {{13, {"000"}}}, "level 13 has no atom"},
        {"no_molecule_lines.txt", 44, {{40, {}}}, "level 40 has no atom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto file = dir.Path() / c.Name;
        testing::WriteLevelFile(file, c.Levels, c.Molecules);
        const std::string error = ErrorOf(file);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    }
    const auto missing = dir.Path() / "missing.txt";
    const std::string error = ErrorOf(missing);
    EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    // The folder does exist, so a check for existence alone would let it through. The reader has
    // to report it in the same way as an absent file.
    EXPECT_NE(ErrorOf(dir.Path()).find("missing"), std::string::npos) << "a folder is no level file";
}

TEST(PictureMolecules, EachPlaceFitsItsCellsUpToTheBoardsCell) {
    struct Case {
        MoleculeRows Molecule;
        int X;
        int Fit;
    };
    const Case cases[] = {
        {{"2L3"}, 47, 36},                              // (176 - 47) / 3 = 43 across, but no larger than the board's
        {{"2AL3"}, 37, 34},                             // 139 / 4 across
        {{"0555500", "2AAAAL3", "0444400"}, 32, 20},    // 144 / 7 across
        {{"0", "0", "0", "0", "0", "0", "A"}, 27, 14},  // 100 / 7 down, to the name box
        {{"AAAAAAAA"}, 100, 9},                         // 76 / 8 across
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureFit(c.Molecule, c.X), c.Fit) << c.Molecule[0] << " at x " << c.X;
    }
}

TEST(PictureMolecules, APictureIsItsMoleculesCellsAfterItsBlankColumns) {
    // A Width of 0 leaves the width to the molecule: blank columns plus cells. With Left 11 and
    // three cells of 20 that is 71.
    struct Case {
        MoleculeRows Molecule;
        int Cell;
        int Left;
        int Width;
        int ExpectedWidth;
        int Height;
    };
    const Case cases[] = {
        {{"2L3"}, 20, 0, 0, 60, 20},
        {{"2L3"}, 20, 11, 0, 71, 20},
        {{"05", "2A3", "04"}, 14, 3, 0, 45, 42},  // the widest row decides the width
        {{"2L3"}, 20, 11, 90, 90, 20},            // a wider picture, black to its right
    };
    for (const Case& c : cases) {
        const RgbImage image = DrawMoleculePicture(c.Molecule, c.Cell, c.Left, c.Width).Image();
        EXPECT_EQ(image.Width, c.ExpectedWidth);
        EXPECT_EQ(image.Height, c.Height);
        for (int y = 0; y < image.Height; ++y) {
            for (int x = 0; x < c.Left; ++x) ASSERT_EQ(image.At(x, y), 0u) << "blank column " << x;
        }
    }
    // Cut on the left: the first cell's floor goes, the rest is the same picture moved left (the
    // shading's rounding may differ by a step where it lands elsewhere on the pixel grid).
    const RgbImage whole = DrawMoleculePicture({"2L3"}, 20).Image();
    const RgbImage cut = DrawMoleculePicture({"2L3"}, 20, -2).Image();
    EXPECT_EQ(cut.Width, whole.Width - 2);
    for (int y = 0; y < whole.Height; ++y) {
        EXPECT_EQ(whole.At(0, y), 0u);
        // Column x of the cut picture is column x + 2 of the whole one. Running to the cut width
        // of 58 keeps x + 2 at 59 or less, the whole picture's last column.
        for (int x = 0; x < cut.Width; ++x) {
            for (const int bits : {0, 8, 16}) {
                // The channels are compared one by one as signed numbers. Subtracting the unsigned
                // pixels would wrap round where the cut picture is the darker one.
                const int a = static_cast<int>((cut.At(x, y) >> bits) & 0xFF);
                const int b = static_cast<int>((whole.At(x + 2, y) >> bits) & 0xFF);
                ASSERT_LE(std::abs(a - b), 2) << "at " << x << ", " << y;
            }
        }
    }
    EXPECT_THROW(DrawMoleculePicture({}, 20), std::runtime_error);
    EXPECT_THROW(DrawMoleculePicture({"AAAAAAAA"}, 3), std::runtime_error);
}

using testing::InkedColumns;

TEST(PictureMolecules, AMoleculeStandsCentredOnItsTargetAsLargeAsItsRoomAllows) {
    struct Case {
        MoleculeRows Molecule;
        int X;
        double Target;
    };
    const Case cases[] = {
        {{"2L3"}, 47, 111},                             // room to spare: the board's own cell
        {{"05", "2A3", "04"}, 47, 80},                  // three rows
        {{"2AAAAL3"}, 20, 60},                          // 40 pixels either side of the target: small cells
        {{"2L3"}, 47, 160},                             // near the board: as small as the 16 pixels to it require
        {{"0", "0", "0", "0", "0", "0", "A"}, 27, 90},  // seven rows above the name box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Molecule[0] + " at x " + std::to_string(c.X));
        const RgbImage image =
            DrawPanelPicture(PanelPicture{1, 1, c.X}, c.Molecule, {c.Target - 0.5, c.Target + 0.5, c.Target}).Image();
        const int rows = static_cast<int>(c.Molecule.size());
        ASSERT_EQ(image.Height % rows, 0);
        const int cell = image.Height / rows;
        EXPECT_LE(c.X + image.Width - 1, game::kMoleculePictureRight);
        EXPECT_LE(game::kMoleculePictureTop + image.Height - 1, game::kMoleculePictureBottom);
        const auto [first, last] = InkedColumns(image, c.X);
        EXPECT_GE(first, c.X);
        EXPECT_LE(last, game::kMoleculePictureRight);
        EXPECT_LE(std::abs((first + last + 1) / 2.0 - c.Target), 0.5) << first << " to " << last;
        // One pixel more a cell would no longer fit centred: its ink would be wider than twice the
        // room on the narrower side of the target (half a pixel either way), or its rows would
        // reach the name box.
        if (cell < game::kCellSize) {
            const auto [larger0, larger1] = InkedColumns(DrawMoleculePicture(c.Molecule, cell + 1).Image(), 0);
            const double narrower = std::min(c.Target - c.X, game::kMoleculePictureRight + 1 - c.Target);
            EXPECT_TRUE(larger1 - larger0 + 1 > 2 * narrower + 1 ||
                        rows * (cell + 1) > game::kMoleculePictureBottom + 1 - game::kMoleculePictureTop)
                << "a cell of " << cell + 1 << " would fit as well";
        }
    }
    // A target left of the picture's x leaves no room at all.
    EXPECT_THROW(DrawPanelPicture(PanelPicture{1, 5, 100}, {"2L3"}, {87.5, 88.5, 88}), std::runtime_error);
}

}  // namespace
}  // namespace velmor::tools
