// The molecule pictures of the game's own levels as the side panel shows them: each as large as
// its room allows, each molecule under its level's name, none reaching the board or the name box.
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
    int NameLeft = 0;       // the columns that box covers, [NameLeft, NameRight)
    int NameRight = 0;
    int InkFirst = 0;  // the first and last window columns the molecule inks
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
            s.NameLeft = left;
            s.NameRight = right;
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

// Where each picture's molecule may stand, worked out here from the names: within 2 pixels of the
// middle of every name that shows it, or, where those lie more than 4 pixels apart, within 2
// pixels of the middle of the columns all of those names cover. As [lowest, highest].
std::map<int, std::pair<double, double>> Targets(const std::vector<Shown>& shown) {
    std::map<int, std::tuple<double, double, int, int>> names;
    for (const Shown& s : shown) {
        auto [found, added] = names.try_emplace(s.Entry->Picture, s.NameMiddle, s.NameMiddle, s.NameLeft, s.NameRight);
        auto& [lowest, highest, left, right] = found->second;
        lowest = std::min(lowest, s.NameMiddle);
        highest = std::max(highest, s.NameMiddle);
        left = std::max(left, s.NameLeft);
        right = std::min(right, s.NameRight);
    }
    std::map<int, std::pair<double, double>> targets;
    for (const auto& [picture, n] : names) {
        const auto& [lowest, highest, left, right] = n;
        targets[picture] = highest - lowest <= 4 ? std::make_pair(highest - 2, lowest + 2)
                                                 : std::make_pair((left + right) / 2.0 - 2, (left + right) / 2.0 + 2);
    }
    return targets;
}

TEST_F(PanelPictures, EachIsAsLargeAsItsRoomAllowsUpToTheBoardsCell) {
    const std::map<int, std::pair<double, double>> targets = Targets(*shown_);
    Figures() << "Molecule pictures (pixels a cell):";
    for (const auto& [use, molecule] : *molecules_) {
        const std::string name = game::MoleculePictureFileName(use.Picture);
        const RgbImage image = testing::LoadPicture(dir_->Path() / name);
        const auto rows = static_cast<int>(molecule.size());
        ASSERT_EQ(image.Height % rows, 0) << name;
        const int cell = image.Height / rows;
        Figures() << " " << name << " " << cell;
        EXPECT_LE(cell, 36) << name << " is larger than the board's cells";
        EXPECT_GE(cell, 10) << name;
        if (cell == 36) continue;
        // One pixel more a cell would not fit its place: no whole-pixel start of its ink puts the
        // ink's middle where it may stand with the ink between the picture's x and the board, or
        // its rows would reach the name box.
        const auto [lowest, highest] = targets.at(use.Picture);
        const auto [first, last] = testing::InkedColumns(DrawMoleculePicture(molecule, cell + 1).Image(), 0);
        const int width = last - first + 1;
        bool fits = rows * (cell + 1) <= kNameBoxTop - kPictureTop;
        bool placed = false;
        for (int start = use.X; start + width <= kBoardLeft; ++start) {
            placed = placed || (start + width / 2.0 >= lowest && start + width / 2.0 <= highest);
        }
        EXPECT_FALSE(fits && placed) << name << ": a cell of " << cell + 1 << " would fit as well";
    }
    Figures() << "\n";
}

TEST_F(PanelPictures, EachMoleculeStandsUnderTheMiddleOfItsLevelsName) {
    const std::map<int, std::pair<double, double>> targets = Targets(*shown_);
    std::map<int, std::pair<double, double>> spread;
    for (const Shown& s : *shown_) {
        auto [found, added] = spread.try_emplace(s.Entry->Picture, s.NameMiddle, s.NameMiddle);
        found->second.first = std::min(found->second.first, s.NameMiddle);
        found->second.second = std::max(found->second.second, s.NameMiddle);
    }
    Figures() << "Molecule pictures under the names (window x; offset = molecule's middle - name's middle):\n";
    std::set<std::string> apart;
    for (const Shown& s : *shown_) {
        const int level = s.Entry->Level;
        const std::string name = game::MoleculePictureFileName(s.Entry->Picture);
        SCOPED_TRACE("level " + std::to_string(level) + ", " + name);
        const double offset = s.InkMiddle() - s.NameMiddle;
        Figures() << "  level " << std::setw(2) << level << "  " << name << "  name " << std::fixed
                  << std::setprecision(1) << std::setw(5) << s.NameMiddle << "  molecule " << std::setw(5)
                  << s.InkMiddle() << "  offset " << std::showpos << std::setw(5) << offset << std::noshowpos
                  << "  inked " << s.InkFirst << " to " << s.InkLast << "  " << kBoardLeft - 1 - s.InkLast
                  << " px from the board\n";
        const auto [lowest, highest] = targets.at(s.Entry->Picture);
        EXPECT_GE(s.InkMiddle(), lowest);
        EXPECT_LE(s.InkMiddle(), highest);
        const auto [nearest, furthest] = spread.at(s.Entry->Picture);
        if (furthest - nearest <= 4) {
            EXPECT_LE(std::abs(offset), 2.0);
        } else {
            apart.insert(name);
        }
    }
    // Only one picture serves names too far apart for a place near both.
    EXPECT_EQ(apart, std::set<std::string>{"for05.bmp"});
}

}  // namespace
}  // namespace velmor::tools
