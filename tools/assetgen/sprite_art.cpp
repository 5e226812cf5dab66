// Draws floor tiles, wall blocks and shaded atoms with their bonds, for the board and molecules.
#include "tools/assetgen/sprite_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "game/cell_sprites.h"
#include "game/game_state.h"

namespace velmor::tools {
namespace {

struct ElementStyle {
    std::string_view Element;
    Rgb Colour;
};

// Colours after the usual modelling-kit convention, brightened where the plain colour would
// vanish on the dark floor (carbon is a lit charcoal rather than black).
constexpr std::array kElementStyles = {
    ElementStyle{"H", Rgb8(236, 238, 242)},  ElementStyle{"C", Rgb8(78, 82, 92)},
    ElementStyle{"O", Rgb8(222, 44, 38)},    ElementStyle{"N", Rgb8(48, 92, 236)},
    ElementStyle{"F", Rgb8(178, 226, 64)},   ElementStyle{"Cl", Rgb8(46, 190, 72)},
    ElementStyle{"S", Rgb8(240, 206, 40)},   ElementStyle{"P", Rgb8(245, 140, 30)},
    ElementStyle{"Br", Rgb8(170, 40, 30)},   ElementStyle{"I", Rgb8(130, 50, 170)},
    ElementStyle{"B", Rgb8(250, 170, 150)},  ElementStyle{"Si", Rgb8(210, 180, 140)},
    ElementStyle{"Na", Rgb8(150, 90, 230)},  ElementStyle{"K", Rgb8(140, 70, 210)},
};

constexpr Rgb kFloorColour = Rgb8(30, 38, 54);
constexpr Rgb kBondColour = Rgb8(226, 230, 238);
constexpr Rgb kBondEdge = Rgb8(10, 12, 18);

constexpr double kPi = 3.14159265358979323846;

// Bonds are drawn in two passes, all dark edges first and then all light cores, so that where
// several bonds meet at the centre no edge crosses another bond's core.
void StrokeBonds(cairo_t* cr, const game::AtomKind& kind, double x, double y, double size, bool edgePass) {
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    const double core = std::max(1.3, size * 0.075);
    const double edge = core + std::max(1.2, size * 0.05);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, edgePass ? edge : core);
    SetColour(cr, edgePass ? kBondEdge : kBondColour, edgePass ? 0.85 : 1.0);
    for (int d = 0; d < game::kBondDirCount; ++d) {
        const int order = kind.Bonds[static_cast<std::size_t>(d)];
        if (order <= 0) {
            continue;
        }
        const double dr = game::kBondDirRow[static_cast<std::size_t>(d)];
        const double dc = game::kBondDirCol[static_cast<std::size_t>(d)];
        const bool diagonal = dr != 0 && dc != 0;
        // The far end: the middle of an edge, or a corner; pushed a little past it so that the
        // cell's clip, not the cap, decides where the line stops.
        const double ex = cx + dc * size * 0.5 * (diagonal ? 1.0 : 1.2);
        const double ey = cy + dr * size * 0.5 * (diagonal ? 1.0 : 1.2);
        const double len = std::hypot(ex - cx, ey - cy);
        const double px = -(ey - cy) / len;  // unit normal to the bond
        const double py = (ex - cx) / len;
        const double gap = size * (order == 3 ? 0.115 : 0.088);
        for (int k = 0; k < order; ++k) {
            const double offset = (k - (order - 1) / 2.0) * gap;
            const double sx = cx + px * offset;
            const double sy = cy + py * offset;
            cairo_move_to(cr, sx, sy);
            if (diagonal) {
                // Parallel lines cannot cross a corner into the diagonal neighbour without
                // passing through the two cells beside it, so they close in on the corner
                // itself and open out again in the neighbour.
                cairo_line_to(cr, ex, ey);
                cairo_line_to(cr, ex + (ex - sx) * 0.2, ey + (ey - sy) * 0.2);
            } else {
                cairo_line_to(cr, ex + px * offset, ey + py * offset);
            }
        }
    }
    // One stroke for all lines, so that where they overlap the edge colour is not laid twice.
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DrawBall(cairo_t* cr, const game::AtomKind& kind, double x, double y, double size) {
    // Small cells get relatively larger balls, so that the letter stays as legible as it can;
    // hydrogen is drawn a little smaller than the rest, as it is in nature.
    const double fraction = std::clamp(0.30 + (30.0 - size) * 0.004, 0.30, 0.36);
    const double scale = kind.Element == "H" ? 0.9 : 1.0;
    const std::string letter(kind.Element);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    DrawShadedBall(cr, x + size / 2, y + size / 2, size * fraction * scale, ElementColour(kind.Element), letter,
                   size * fraction * scale * (letter.size() > 1 ? 1.2 : 1.45));
    cairo_restore(cr);
}

}  // namespace

Rgb ElementColour(std::string_view element) {
    for (const ElementStyle& style : kElementStyles) {
        if (style.Element == element) {
            return style.Colour;
        }
    }
    return Rgb8(190, 150, 230);
}

void DrawShadedBall(cairo_t* cr, double cx, double cy, double r, const Rgb& base, const std::string& letter,
                    double fontSize) {
    // A soft shadow down and to the right, where the light from the upper left throws it.
    cairo_arc(cr, cx + r * 0.12, cy + r * 0.16, r * 1.04, 0, 2 * kPi);
    SetColour(cr, Rgb{}, 0.45);
    cairo_fill(cr);

    PatternPtr shade(cairo_pattern_create_radial(cx - r * 0.38, cy - r * 0.42, r * 0.08, cx, cy, r));
    AddStop(shade.get(), 0.0, Mix(base, Rgb8(255, 255, 255), 0.7));
    AddStop(shade.get(), 0.35, Mix(base, Rgb8(255, 255, 255), 0.12));
    AddStop(shade.get(), 0.8, base);
    AddStop(shade.get(), 1.0, Mix(base, Rgb{}, 0.5));
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, shade.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(0.6, r * 0.078));
    SetColour(cr, Mix(base, Rgb{}, 0.65));
    cairo_stroke(cr);

    if (letter.empty()) {
        return;
    }
    // Dark balls carry a white letter with a drop shadow, light balls a near-black one.
    const bool darkBall = Luminance(base) < 0.62;
    SelectFont(cr, kSansFont, fontSize, true);
    if (darkBall) {
        SetColour(cr, Rgb{}, 0.55);
        ShowCentredText(cr, letter, cx + std::max(1.0, fontSize * 0.07), cy + std::max(1.0, fontSize * 0.07));
    }
    SetColour(cr, darkBall ? Rgb8(255, 255, 255) : Rgb8(28, 30, 36));
    ShowCentredText(cr, letter, cx, cy);
}

void DrawFloor(cairo_t* cr, double x, double y, double size) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    PatternPtr face(cairo_pattern_create_linear(x, y, x + size, y + size));
    AddStop(face.get(), 0.0, Mix(kFloorColour, Rgb8(255, 255, 255), 0.05));
    AddStop(face.get(), 1.0, Mix(kFloorColour, Rgb{}, 0.12));
    cairo_set_source(cr, face.get());
    cairo_paint(cr);
    // Fine joints between the tiles: light along the top and left, dark along the bottom and
    // right, so that the floor reads as a grid of flat tiles without competing with the atoms.
    const double w = std::max(1.0, size / 36.0);
    SetColour(cr, Mix(kFloorColour, Rgb8(255, 255, 255), 0.12));
    cairo_rectangle(cr, x, y, size, w);
    cairo_rectangle(cr, x, y, w, size);
    cairo_fill(cr);
    SetColour(cr, Mix(kFloorColour, Rgb{}, 0.45));
    cairo_rectangle(cr, x, y + size - w, size, w);
    cairo_rectangle(cr, x + size - w, y, w, size);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawWall(cairo_t* cr, double x, double y, double size) {
    const Rgb stone = Rgb8(150, 116, 84);
    const double bevel = size * 0.14;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);

    // Upper-left bevel catches the light, lower-right bevel falls into shadow.
    SetColour(cr, Mix(stone, Rgb8(255, 240, 210), 0.45));
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + size, y);
    cairo_line_to(cr, x + size - bevel, y + bevel);
    cairo_line_to(cr, x + bevel, y + size - bevel);
    cairo_line_to(cr, x, y + size);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColour(cr, Mix(stone, Rgb{}, 0.5));
    cairo_move_to(cr, x + size, y + size);
    cairo_line_to(cr, x, y + size);
    cairo_line_to(cr, x + bevel, y + size - bevel);
    cairo_line_to(cr, x + size - bevel, y + bevel);
    cairo_line_to(cr, x + size, y);
    cairo_close_path(cr);
    cairo_fill(cr);

    PatternPtr face(cairo_pattern_create_linear(x, y + bevel, x + size, y + size - bevel));
    AddStop(face.get(), 0.0, Mix(stone, Rgb8(255, 240, 210), 0.12));
    AddStop(face.get(), 1.0, Mix(stone, Rgb{}, 0.12));
    cairo_rectangle(cr, x + bevel, y + bevel, size - 2 * bevel, size - 2 * bevel);
    cairo_set_source(cr, face.get());
    cairo_fill(cr);

    // A faint inset line just inside the bevel makes the block look cut rather than painted.
    cairo_set_line_width(cr, std::max(0.8, size / 40.0));
    SetColour(cr, Mix(stone, Rgb8(255, 240, 210), 0.35), 0.7);
    cairo_move_to(cr, x + bevel + 1.5, y + size - bevel - 1.5);
    cairo_line_to(cr, x + size - bevel - 1.5, y + size - bevel - 1.5);
    cairo_line_to(cr, x + size - bevel - 1.5, y + bevel + 1.5);
    cairo_stroke(cr);
    SetColour(cr, Mix(stone, Rgb{}, 0.35), 0.7);
    cairo_move_to(cr, x + bevel + 1.5, y + size - bevel - 1.5);
    cairo_line_to(cr, x + bevel + 1.5, y + bevel + 1.5);
    cairo_line_to(cr, x + size - bevel - 1.5, y + bevel + 1.5);
    cairo_stroke(cr);

    const double w = std::max(1.0, size / 36.0);
    cairo_set_line_width(cr, w);
    SetColour(cr, Mix(stone, Rgb{}, 0.72));
    cairo_rectangle(cr, x + w / 2, y + w / 2, size - w, size - w);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void DrawAtom(cairo_t* cr, const game::AtomKind& kind, double x, double y, double size) {
    StrokeBonds(cr, kind, x, y, size, true);
    StrokeBonds(cr, kind, x, y, size, false);
    if (!kind.Element.empty()) {
        DrawBall(cr, kind, x, y, size);
    }
}

bool DrawCellCode(cairo_t* cr, std::uint8_t code, double x, double y, double size) {
    if (code == game::kFloor) {
        DrawFloor(cr, x, y, size);
        return true;
    }
    if (code == game::kWall) {
        DrawWall(cr, x, y, size);
        return true;
    }
    const game::AtomKind* kind = game::FindAtomKind(code);
    if (kind == nullptr) {
        return false;
    }
    DrawFloor(cr, x, y, size);
    DrawAtom(cr, *kind, x, y, size);
    return true;
}

Canvas MakeCellSprite(int number) {
    const std::uint8_t code = game::CodeOfSprite(number);
    Canvas canvas(game::kCellSize, game::kCellSize, Rgb{});
    if (code == 0 || !DrawCellCode(canvas.Cr(), code, 0, 0, game::kCellSize)) {
        throw std::runtime_error("sprite ab" + std::to_string(number) + ": no atom kind for its code");
    }
    return canvas;
}

}  // namespace velmor::tools
