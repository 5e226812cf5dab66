// The board's look: floor, wall and atom drawing at any cell size, and the 42 cell sprites.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "game/atom_kinds.h"
#include "game/layout.h"
#include "tools/assetgen/art_common.h"

namespace velmor::tools {

// Where an atom stands in a cell of `size` pixels and how large its parts are. Bonds and balls
// share one centre, the same both ways from the cell's top-left corner, placed so that lines a
// whole number of pixels wide fall on the pixel grid and stay crisp.
struct AtomGeometry {
    double Centre = 0;
    double BallRadius = 0;
    double BondWidth = 0;  // each line of a bond
    double BondGap = 0;    // the clear floor between the lines of a double or triple bond
};
AtomGeometry GeometryOf(double size);

// The floor's one colour: the board's floor is flat, so that a tile drawn between two cells
// during a slide leaves no seam.
Rgb FloorColour();

// The ball colour of an element; elements without a colour of their own get a soft violet.
Rgb ElementColour(std::string_view element);

// A ball lit from the upper left, with a rim light enough to stand out from the floor and a letter
// (none when empty) in its middle.
void DrawShadedBall(cairo_t* cr, double cx, double cy, double r, const Rgb& base, const std::string& letter,
                    double fontSize);

// Each draws one cell with its top-left corner at (x, y), `size` pixels square, and touches
// nothing outside it.
void DrawFloor(cairo_t* cr, double x, double y, double size);
void DrawWall(cairo_t* cr, double x, double y, double size);
// The bonds of the kind, each running from the cell's centre to the edge (or to the corner for a
// diagonal) so that they meet the bonds of the neighbouring cells, then the ball with the
// element's letter on top. A kind without an element draws only its bonds. No background.
void DrawAtom(cairo_t* cr, const game::AtomKind& kind, double x, double y, double size);

// What a cell code looks like on the board: floor, wall, an atom on floor, or nothing (false)
// for a code without a sprite.
bool DrawCellCode(cairo_t* cr, std::uint8_t code, double x, double y, double size);

// Sprite file number 0..41 (ab00.bmp ..ab41.bmp) as a 36 x 36 picture.
Canvas MakeCellSprite(int number);

}  // namespace velmor::tools
