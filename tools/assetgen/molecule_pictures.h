// The molecule pictures of the side panel: which level each one shows, and how it is drawn.
#pragma once

#include <map>
#include <string>
#include <vector>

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
// The molecule pictures share one scale, so that they compare as the molecules do: the largest
// cell, up to kPictureCellMax pixels, at which every picture fits its place.
inline constexpr int kPictureCellMax = 28;

// The side panel draws the level names in this font, 10 points of "Courier new".
platform::FontSpec NameFont();
// The middle of a level's name as the side panel draws it: half way across the box of its line,
// or of its two lines together, measured with the platform's own fonts.
double NameMiddle(const game::LevelEntry& entry, platform::FontLibrary& fonts);
// For each picture number, where its molecule's middle belongs: under the middle of the name of
// the level that shows it, or, for a picture that several levels show, half way between the two
// of their names' middles that lie furthest apart.
std::map<int, double> PictureTargets(platform::FontLibrary& fonts);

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
// the board, and from y 340 down to the name box.
int PictureFit(const MoleculeRows& molecule, int x);
// The one cell size for all the pictures: the largest at which every one fits its place.
int PictureScale(const std::vector<std::pair<PanelPicture, MoleculeRows>>& pictures);

// The molecule drawn in the board's style, `cell` pixels a cell, on black, its first cell starting
// at column `left` of a picture `width` pixels wide (0: just wide enough for it). A negative `left`
// cuts off part of the first cells, which is only ever the floor beside their balls.
// `factor` draws the same picture that many times larger.
Canvas DrawMoleculePicture(const MoleculeRows& molecule, int cell, int left = 0, int width = 0, int factor = 1);

// The picture of a level's molecule for its place on the panel, at the common scale: its inked
// part's middle as near `target` (a window x) as the room from the picture's x up to the board
// allows.
Canvas DrawPanelPicture(const PanelPicture& use, const MoleculeRows& molecule, int scale, double target,
                        int factor = 1);

}  // namespace velmor::tools
