// The molecule pictures of the side panel: which level each one shows, and how it is drawn.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/layout.h"
#include "game/level_table.h"
#include "platform/font_library.h"
#include "tools/assetgen/art_common.h"

namespace velmor::tools {

// Where the side panel draws a level's picture, from the game's level table: the picture's number
// (forNN.bmp) and its x. Every picture stands at game::kMoleculePictureTop and must end by
// game::kMoleculePictureRight and game::kMoleculePictureBottom.
struct PanelPicture {
    int Level;
    int Picture;
    int X;
};
// The player studies the molecule all through a level, so each picture is as large as its room
// allows, up to the board's own cell.
inline constexpr int kPictureCellMax = game::kCellSize;

// The side panel draws the level names in this font, 10 points of "Courier new".
platform::FontSpec NameFont();
// The columns a level's name covers as the side panel draws it, [first, last + 1): the box of
// its line, or of its two lines together, measured with the platform's own fonts.
std::pair<int, int> NameSpan(const game::LevelEntry& entry, platform::FontLibrary& fonts);
double NameMiddle(const game::LevelEntry& entry, platform::FontLibrary& fonts);
// Where a molecule's middle (a window x) may stand: from Low to High, as near Best as the pixel
// grid allows.
struct PictureTarget {
    double Low = 0;
    double High = 0;
    double Best = 0;
};
// For each picture number, where its molecule's middle belongs: within kNameSlack of the middle
// of the name of every level that shows it, best half way between the two that lie furthest
// apart. Where they lie further apart than twice that (for05.bmp under "5.PROPENE" and
// "30.PROPYLENE"), no place is near both, and the molecule stands under the middle of what the
// names share, the columns that every one of them covers.
inline constexpr double kNameSlack = 2.0;
std::map<int, PictureTarget> PictureTargets(platform::FontLibrary& fonts);

// The 44 levels in order.
std::vector<PanelPicture> PanelPictures();
// for01 .. for25, for40 .. for43: the 29 picture numbers, each with the level that first uses
// it and its x there.
std::vector<PanelPicture> FirstUses();

// A level's molecule as text rows, cut to the atoms' bounding box ("0" asks for nothing).
using MoleculeRows = std::vector<std::string>;

// Reads every molecule a picture shows from the level file. Throws std::runtime_error with a
// message naming the file when the file is missing, has too few levels, a level has no atom in
// its molecule, or two levels that share a picture ask for different molecules.
std::vector<std::pair<PanelPicture, MoleculeRows>> ReadPictureMolecules(const std::string& levelFile);

// The largest cell a molecule's picture can have at its place: in the room from its x up to
// the board, and from y 340 down to the name box, up to kPictureCellMax.
int PictureFit(const MoleculeRows& molecule, int x);

// The molecule drawn in the board's style, `cell` pixels a cell, on black, its first cell starting
// at column `left` of a picture `width` pixels wide (0: just wide enough for it). A negative `left`
// cuts off part of the first cells, which is only ever the floor beside their balls.
// `factor` draws the same picture that many times larger.
Canvas DrawMoleculePicture(const MoleculeRows& molecule, int cell, int left = 0, int width = 0, int factor = 1);

// The picture of a level's molecule for its place on the panel: the largest cell at which its
// inked part's middle can stand within `target` while the ink stays between the picture's x and
// the board and the rows above the name box; throws std::runtime_error naming the file when even
// the smallest cannot.
Canvas DrawPanelPicture(const PanelPicture& use, const MoleculeRows& molecule, const PictureTarget& target,
                        int factor = 1);

}  // namespace velmor::tools
