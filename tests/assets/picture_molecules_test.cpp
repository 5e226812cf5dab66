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

TEST(PictureMolecules, EachPlaceFitsItsCellsAndAllShareOneScale) {
    struct Case {
        MoleculeRows Molecule;
        int X;
        int Fit;
    };
    const Case cases[] = {
        {{"2L3"}, 47, 43},                              // (176 - 47) / 3 across
        {{"0555500", "2AAAAL3", "0444400"}, 32, 20},    // 144 / 7 across
        {{"0", "0", "0", "0", "0", "0", "A"}, 27, 14},  // 100 / 7 down, to the name box
        {{"AAAAAAAA"}, 100, 9},                         // 76 / 8 across
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureFit(c.Molecule, c.X), c.Fit) << c.Molecule[0] << " at x " << c.X;
    }
    auto use = [](int x) { return PanelPicture{1, 1, x}; };
    // The scale is the smallest fit among the pictures that fit at the least scale; the pictures
    // too large for it do not pull the others down.
    EXPECT_EQ(PictureScale({{use(47), cases[0].Molecule}, {use(32), cases[1].Molecule}, {use(27), cases[2].Molecule}}),
              20);
    EXPECT_EQ(PictureScale({{use(47), {"2L3"}}, {use(37), {"2AL3"}}}), kPictureCellMax);
    EXPECT_EQ(PictureScale({{use(47), {"2L3"}}, {use(20), {"2AAAL3"}}}), 26);
}

TEST(PictureMolecules, APictureIsItsMoleculesCellsAfterItsBlankColumns) {
    struct Case {
        MoleculeRows Molecule;
        int Cell;
        int Left;
        int Width;
        int Height;
    };
    const Case cases[] = {
        {{"2L3"}, 20, 0, 60, 20},
        {{"2L3"}, 20, 11, 71, 20},
        {{"05", "2A3", "04"}, 14, 3, 45, 42},  // the widest row decides the width
    };
    for (const Case& c : cases) {
        const RgbImage image = DrawMoleculePicture(c.Molecule, c.Cell, c.Left).Image();
        EXPECT_EQ(image.Width, c.Width);
        EXPECT_EQ(image.Height, c.Height);
        for (int y = 0; y < image.Height; ++y) {
            for (int x = 0; x < c.Left; ++x) ASSERT_EQ(image.At(x, y), 0u) << "blank column " << x;
        }
    }
    EXPECT_THROW(DrawMoleculePicture({}, 20), std::runtime_error);
    EXPECT_THROW(DrawMoleculePicture({"AAAAAAAA"}, 3), std::runtime_error);
}

// Where the inked part of a picture begins and ends, as x on the window.
std::pair<int, int> InkedColumns(const RgbImage& image, int x) {
    int first = image.Width;
    int last = -1;
    for (int i = 0; i < image.Width; ++i) {
        for (int j = 0; j < image.Height; ++j) {
            if (image.At(i, j) != 0) {
                first = std::min(first, i);
                last = std::max(last, i);
            }
        }
    }
    return {x + first, x + last};
}

TEST(PictureMolecules, APictureStandsUnderTheMiddleOfThePanelWhereItsRoomAllows) {
    struct Case {
        MoleculeRows Molecule;
        int X;
        bool Centred;
    };
    const Case cases[] = {
        {{"2L3"}, 47, true},  // room to spare: under the middle, x 88
        {{"05", "2A3", "04"}, 47, true},
        {{"2AAAAL3"}, 20, false},  // 140 pixels from x 20: it starts at its x
        {{"2L3"}, 100, false},     // right of the middle: as near it as it can be
        {{"2AAAL3"}, 37, false},   // 120 pixels: centred it would start left of its x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Molecule[0] + " at x " + std::to_string(c.X));
        const RgbImage image = DrawPanelPicture(PanelPicture{1, 1, c.X}, c.Molecule, 20).Image();
        const auto [first, last] = InkedColumns(image, c.X);
        EXPECT_GE(first, c.X);
        EXPECT_LE(last, game::kMoleculePictureRight);
        if (c.Centred) {
            EXPECT_LE(std::abs(first + last - 2 * kPanelMiddle), 2) << first << " to " << last;
        } else {
            EXPECT_TRUE(first <= c.X + 3 || last >= game::kMoleculePictureRight - 3) << first << " to " << last;
        }
    }
}

TEST(PictureMolecules, TheGamesPicturesShareOneScaleOfAtLeastTwentyPixelsWhereTheyFit) {
    const std::filesystem::path levelFile = VELMOR_LEVEL_FILE_PATH;
    if (!std::filesystem::exists(levelFile)) {
        GTEST_SKIP() << levelFile << " is not there yet";
    }
    const auto pictures = ReadPictureMolecules(levelFile.string());
    EXPECT_EQ(pictures.size(), 29u);
    const int scale = PictureScale(pictures);
    EXPECT_GE(scale, kPictureCellMin);
    for (const auto& [use, molecule] : pictures) {
        SCOPED_TRACE(game::MoleculePictureFileName(use.Picture));
        const RgbImage image = DrawPanelPicture(use, molecule, scale).Image();
        EXPECT_LE(use.X + image.Width - 1, game::kMoleculePictureRight);
        EXPECT_LE(game::kMoleculePictureTop + image.Height - 1, game::kMoleculePictureBottom);
        const int cell = image.Height / static_cast<int>(molecule.size());
        EXPECT_EQ(image.Height % static_cast<int>(molecule.size()), 0);
        EXPECT_EQ(cell, PictureFit(molecule, use.X) >= kPictureCellMin ? scale : PictureFit(molecule, use.X));
        EXPECT_GE(cell, 12) << "cells too small to read";
    }
}

}  // namespace
}  // namespace velmor::tools
