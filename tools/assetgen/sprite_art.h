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
// during a slide leaves no seam. It is dark, so that every atom's body stands out from it.
Rgb FloorColour();

// How an element's ball is coloured: its body, the shade the body turns to at the rim away from
// the light, and its letter.
struct BallStyle {
    Rgb Body;
    Rgb Shade;
    Rgb Letter;
};
// The style of an element; elements without a style of their own get a soft violet.
BallStyle ElementStyleOf(std::string_view element);

// A ball lit from the upper left, with a shine along its upper left rim and a letter (none when
// empty) in its middle, where nothing else is drawn over the body.
void DrawShadedBall(cairo_t* cr, double cx, double cy, double r, const BallStyle& style, const std::string& letter,
                    double fontSize);

// Each draws one cell with its top-left corner at (x, y), `size` pixels square, and touches
// nothing outside it.
void DrawFloor(cairo_t* cr, double x, double y, double size);
void DrawWall(cairo_t* cr, double x, double y, double size);
// The bonds of the kind, each running from the cell's centre to the edge (or to the corner for a
// diagonal) so that they meet the bonds of the neighbouring cells, then the ball with the
// element's letter on top (left out when `lettered` is false, which lets the letter's pixels be
// told apart from the body's). A kind without an element draws only its bonds. No background.
void DrawAtom(cairo_t* cr, const game::AtomKind& kind, double x, double y, double size, bool lettered = true);

// What a cell code looks like on the board: floor, wall, an atom on floor, or nothing (false)
// for a code without a sprite.
bool DrawCellCode(cairo_t* cr, std::uint8_t code, double x, double y, double size, bool lettered = true);

// Sprite file number 0..41 (ab00.bmp ..ab41.bmp) as a 36 x 36 picture (times `factor`).
Canvas MakeCellSprite(int number, bool lettered = true, int factor = 1);

}  // namespace velmor::tools
