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
// The largest cell a molecule picture uses, so that small molecules do not look swollen.
inline constexpr int kPictureCellMax = 30;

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

// How wide a level's picture may be. The panel's middle is at x 88: a picture that keeps to a
// width centred there looks best under the centred level name, unless that would shrink its
// cells by more than a fifth, when it may take the room up to the board.
int PictureMaxWidth(const MoleculeRows& molecule, int x, int maxCell);

// The molecule drawn in the board's style, each cell as large as fits in maxWidth x maxHeight
// (and no larger than maxCell), on black.
Canvas DrawMoleculePicture(const MoleculeRows& molecule, int maxWidth, int maxHeight, int maxCell);

// The picture of a level's molecule for its place on the panel: as large as fits between its x
// and the board and above the name box, centred under the level name where that costs little.
Canvas DrawPanelPicture(const PanelPicture& use, const MoleculeRows& molecule);

}  // namespace velmor::tools
