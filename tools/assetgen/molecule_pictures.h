// The molecule pictures of the side panel: which level each one shows, and how it is drawn.
#pragma once

#include <string>
#include <vector>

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
// cell, from kPictureCellMin up to kPictureCellMax pixels, at which every picture fits that fits
// at kPictureCellMin. A picture whose place is too small even for that takes the largest cells
// that fit it.
inline constexpr int kPictureCellMin = 20;
inline constexpr int kPictureCellMax = 28;
// The middle of the side panel, under the level names.
inline constexpr int kPanelMiddle = 88;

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
// The one cell size for all the pictures.
int PictureScale(const std::vector<std::pair<PanelPicture, MoleculeRows>>& pictures);

// The molecule drawn in the board's style, `cell` pixels a cell, on black, after `left` black
// columns.
Canvas DrawMoleculePicture(const MoleculeRows& molecule, int cell, int left = 0);

// The picture of a level's molecule for its place on the panel: at the common scale (smaller only
// where the place is too small for it), centred under the level name where it fits there, and
// otherwise as near the middle as the room up to the board allows.
Canvas DrawPanelPicture(const PanelPicture& use, const MoleculeRows& molecule, int scale);

}  // namespace velmor::tools
