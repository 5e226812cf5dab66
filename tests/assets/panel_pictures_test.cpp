// The molecule pictures of the game's own levels as the side panel shows them: all at one scale,
// each molecule under its level's name, none reaching the board or the name box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <set>
#include <tuple>

#include "art_figures.h"
#include "asset_fixture.h"
#include "game/asset_files.h"
#include "game/layout.h"
#include "game/level_table.h"
#include "platform/font_library.h"
#include "tools/assetgen/asset_set.h"
#include "tools/assetgen/molecule_pictures.h"

namespace velmor::tools {
namespace {

using testing::Figures;

// The room the side panel leaves a picture: from y 340 down to the name box at y 440, and from
// its x up to the board's first column at x 176.
constexpr int kPictureTop = 340;
constexpr int kNameBoxTop = 440;
constexpr int kBoardLeft = 176;

// One level's picture as the panel shows it.
struct Shown {
    const game::LevelEntry* Entry = nullptr;
    RgbImage Image;
    double NameMiddle = 0;  // the middle of the name's box, or of both lines' boxes together
    int InkFirst = 0;       // the first and last window columns the molecule inks
    int InkLast = 0;
    double InkMiddle() const { return (InkFirst + InkLast + 1) / 2.0; }
};

// The game's pictures are drawn once, from the game's own level file, and read back as the game
// reads them; the names are measured with the platform's fonts, as the panel draws them: in
// "Courier new" at 10 points.
class PanelPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testing::ScratchDir("panel_pictures");
        GenerateAssets({VELMOR_LEVEL_FILE_PATH, dir_->Path(), {}});
        molecules_ =
            new std::vector<std::pair<PanelPicture, MoleculeRows>>(ReadPictureMolecules(VELMOR_LEVEL_FILE_PATH));
        platform::FontLibrary fonts;
        platform::FontSpec font;
        font.Name = "Courier new";
        font.Size = 10;
        shown_ = new std::vector<Shown>;
        for (const game::LevelEntry& entry : game::LevelEntries()) {
            Shown s;
            s.Entry = &entry;
            s.Image = testing::LoadPicture(dir_->Path() / game::MoleculePictureFileName(entry.Picture));
            int left = entry.LowerX;
            int right = entry.LowerX + fonts.TextWidth(font, entry.LowerName);
            if (entry.UpperName != nullptr) {
                left = std::min(left, entry.UpperX);
                right = std::max(right, entry.UpperX + fonts.TextWidth(font, entry.UpperName));
            }
            s.NameMiddle = (left + right) / 2.0;
            std::tie(s.InkFirst, s.InkLast) = testing::InkedColumns(s.Image, entry.PictureX);
            shown_->push_back(std::move(s));
        }
    }
    static void TearDownTestSuite() {
        delete shown_;
        delete molecules_;
        delete dir_;
    }
    static const MoleculeRows& MoleculeOf(int picture) {
        for (const auto& [use, molecule] : *molecules_) {
            if (use.Picture == picture) return molecule;
        }
        throw std::logic_error("no molecule for picture " + std::to_string(picture));
    }
    static int Columns(const MoleculeRows& molecule) {
        std::size_t cols = 0;
        for (const std::string& row : molecule) cols = std::max(cols, row.size());
        return static_cast<int>(cols);
    }

    static testing::ScratchDir* dir_;
    static std::vector<std::pair<PanelPicture, MoleculeRows>>* molecules_;
    static std::vector<Shown>* shown_;
};
testing::ScratchDir* PanelPictures::dir_ = nullptr;
std::vector<std::pair<PanelPicture, MoleculeRows>>* PanelPictures::molecules_ = nullptr;
std::vector<Shown>* PanelPictures::shown_ = nullptr;

TEST_F(PanelPictures, NoneReachesTheBoardOrTheNameBox) {
    for (const Shown& s : *shown_) {
        SCOPED_TRACE("level " + std::to_string(s.Entry->Level));
        EXPECT_LT(s.Entry->PictureX + s.Image.Width - 1, kBoardLeft);
        EXPECT_LT(kPictureTop + s.Image.Height - 1, kNameBoxTop);
        EXPECT_GE(s.InkFirst, s.Entry->PictureX);
        EXPECT_LE(s.InkFirst, s.InkLast) << "an empty picture";
    }
}

TEST_F(PanelPictures, AllShareTheLargestScaleAtWhichEveryMoleculeFits) {
    // The largest cell at which every molecule fits its room, worked out here from the molecules:
    // level 16's seven rows in the 100 pixels above the name box decide it.
    int largest = 1000;
    int tallest = 0;
    for (const auto& [use, molecule] : *molecules_) {
        const int rows = static_cast<int>(molecule.size());
        tallest = std::max(tallest, rows);
        largest = std::min({largest, (kNameBoxTop - kPictureTop) / rows, (kBoardLeft - use.X) / Columns(molecule)});
    }
    EXPECT_EQ(largest, (kNameBoxTop - kPictureTop) / tallest) << "the tallest molecule decides";
    std::set<int> scales;
    for (const Shown& s : *shown_) {
        const auto rows = static_cast<int>(MoleculeOf(s.Entry->Picture).size());
        EXPECT_EQ(s.Image.Height % rows, 0) << "level " << s.Entry->Level;
        scales.insert(s.Image.Height / rows);
    }
    EXPECT_EQ(scales, std::set<int>{largest});
    Figures() << "Molecule pictures: " << scales.size() << " scale(s), " << *scales.begin() << " pixels a cell\n";
}

TEST_F(PanelPictures, EachMoleculeStandsUnderTheMiddleOfItsLevelsName) {
    // The levels that show each picture, and how far apart their names' middles lie.
    std::map<int, std::pair<double, double>> spread;
    for (const Shown& s : *shown_) {
        auto [found, added] = spread.try_emplace(s.Entry->Picture, s.NameMiddle, s.NameMiddle);
        found->second.first = std::min(found->second.first, s.NameMiddle);
        found->second.second = std::max(found->second.second, s.NameMiddle);
    }
    Figures() << "Molecule pictures under the names (window x; offset = molecule's middle - name's middle):\n";
    for (const Shown& s : *shown_) {
        const int level = s.Entry->Level;
        SCOPED_TRACE("level " + std::to_string(level) + ", " + game::MoleculePictureFileName(s.Entry->Picture));
        const double offset = s.InkMiddle() - s.NameMiddle;
        const auto [lowest, highest] = spread.at(s.Entry->Picture);
        Figures() << "  level " << std::setw(2) << level << "  " << game::MoleculePictureFileName(s.Entry->Picture)
                  << "  name " << std::fixed << std::setprecision(1) << std::setw(5) << s.NameMiddle << "  molecule "
                  << std::setw(5) << s.InkMiddle() << "  offset " << std::showpos << std::setw(5) << offset
                  << std::noshowpos << "  inked " << s.InkFirst << " to " << s.InkLast << "  "
                  << kBoardLeft - 1 - s.InkLast << " px from the board\n";
        if (std::abs(offset) <= 2) {
            continue;
        }
        // Only two things may keep a molecule further away, and then it stands as near as they
        // let it: levels that share the picture with names too far apart for one place (it
        // stands half way between them), or a molecule too wide to stand under the name without
        // reaching left of its picture's x (its ink starts at x).
        const bool sharedApart = highest - lowest > 4;
        const bool tooWide = offset > 0 && s.InkFirst == s.Entry->PictureX;
        EXPECT_TRUE(sharedApart || tooWide) << "offset " << offset;
        if (sharedApart && !tooWide) {
            EXPECT_LE(std::abs(s.InkMiddle() - (lowest + highest) / 2), 1.0);
        }
    }
}

}  // namespace
}  // namespace velmor::tools
