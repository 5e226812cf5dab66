// Reading the molecule pictures' molecules from a level file, and the checks on shared pictures.
#include "tools/assetgen/molecule_pictures.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "asset_fixture.h"
#include "game/asset_files.h"
#include "game/layout.h"

namespace velmor::tools {
namespace {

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

    std::set<int> numbers;
    for (const auto& [use, molecule] : pictures) {
        numbers.insert(use.Picture);
        EXPECT_EQ(use.Level, use.Picture) << "a picture is first used by the level of its own number";
        if (use.Picture == 7) {
            EXPECT_EQ(molecule, (MoleculeRows{"2L3"}));
        } else if (use.Picture == 42) {
            EXPECT_EQ(molecule, (MoleculeRows{"0550", "2AA3", "0440"}));
            EXPECT_EQ(use.X, 50);
        } else if (use.Picture == 15) {
            EXPECT_EQ(use.X, 20);
        }
    }
    std::set<int> expected;
    for (int n = 1; n <= 25; ++n) {
        expected.insert(n);
    }
    expected.insert({40, 41, 42, 43});
    EXPECT_EQ(numbers, expected);
}

TEST(PictureMolecules, LevelsThatShareAPictureMustHaveTheSameMolecule) {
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
        const auto file = dir.Path() / ("levels" + std::to_string(pair.Later) + ".txt");
        testing::WriteLevelFile(file, 44, {{pair.Later, {"2L3", "040"}}});
        const std::string error = ErrorOf(file);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find("levels " + std::to_string(pair.First) + " and " + std::to_string(pair.Later)),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(pair.Picture), std::string::npos) << error;
    }
}

TEST(PictureMolecules, ASharedMoleculeMayStandElsewhereInItsGrid) {
    testing::ScratchDir dir("shifted");
    const auto file = dir.Path() / "levels.txt";
    testing::WriteLevelFile(file, 44, {{1, {"2L30"}}, {26, {"0000", "02L3"}}, {7, {"2L3", "040"}}});
    EXPECT_EQ(ErrorOf(file), "");
}

TEST(PictureMolecules, UnusableLevelFilesAreRefusedWithTheirName) {
    testing::ScratchDir dir("unusable");
    struct Case {
        const char* Name;
        int Levels;
        std::map<int, std::vector<std::string>> Molecules;
        const char* Says;
    };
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
    EXPECT_NE(ErrorOf(dir.Path()).find("missing"), std::string::npos) << "a folder is no level file";
}

TEST(PictureMolecules, ThePictureShrinksItsCellsToFitAndNeverGrowsPastTheLargest) {
    struct Case {
        MoleculeRows Molecule;
        int MaxWidth;
        int MaxHeight;
        int Width;
        int Height;
    };
    const Case cases[] = {
        {{"2L3"}, 129, 100, 3 * 26, 26},                             // small: the largest cell
        {{"AAAAAAAA"}, 126, 100, 8 * 15, 15},                        // wide: the width decides
        {{"A", "A", "A", "A", "A", "A", "A", "A"}, 156, 100, 12, 96},  // tall: the height decides
    };
    for (const Case& c : cases) {
        const Canvas picture = DrawMoleculePicture(c.Molecule, c.MaxWidth, c.MaxHeight, 26);
        const RgbImage image = picture.Image();
        EXPECT_EQ(image.Width, c.Width);
        EXPECT_EQ(image.Height, c.Height);
        EXPECT_LE(image.Width, c.MaxWidth);
        EXPECT_LE(image.Height, c.MaxHeight);
    }
    EXPECT_THROW(DrawMoleculePicture({}, 100, 100, 26), std::runtime_error);
    EXPECT_THROW(DrawMoleculePicture({"AAAAAAAA"}, 20, 100, 26), std::runtime_error);
}

TEST(PictureMolecules, TheGamesLevelFileGivesEveryPictureAMoleculeThatFits) {
    const std::filesystem::path levelFile = VELMOR_LEVEL_FILE_PATH;
    if (!std::filesystem::exists(levelFile)) {
        GTEST_SKIP() << levelFile << " is not there yet";
    }
    const auto pictures = ReadPictureMolecules(levelFile.string());
    EXPECT_EQ(pictures.size(), 29u);
    for (const auto& [use, molecule] : pictures) {
        const RgbImage image = DrawPanelPicture(use, molecule).Image();
        EXPECT_LE(use.X + image.Width - 1, game::kMoleculePictureRight) << game::MoleculePictureFileName(use.Picture);
        EXPECT_LE(game::kMoleculePictureTop + image.Height - 1, game::kMoleculePictureBottom) << game::MoleculePictureFileName(use.Picture);
        EXPECT_GE(image.Height, 12 * static_cast<int>(molecule.size())) << "cells too small to read";
    }
}

TEST(PictureMolecules, APictureKeepsToTheMiddleOfThePanelUnlessThatShrinksItTooMuch) {
    struct Case {
        MoleculeRows Molecule;
        int X;
        int MaxWidth;
    };
    const Case cases[] = {
        {{"2L3"}, 47, 82},       // room to spare: centred on x 88
        {{"2AAAAL3"}, 20, 136},  // centred cells of 19 against 22: less than a fifth smaller
        {{"2AAAL3"}, 37, 139},   // centred cells of 17 against 23: it takes the room up to the board
        {{"2L3"}, 100, 76},      // right of the middle there is only the room up to the board
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureMaxWidth(c.Molecule, c.X, 30), c.MaxWidth) << c.Molecule[0] << " at x " << c.X;
    }
}

}  // namespace
}  // namespace velmor::tools
