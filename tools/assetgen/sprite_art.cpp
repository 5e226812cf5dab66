// Draws the flat floor, the masonry of the walls and the shaded atoms with their bonds, for the
// board and for the molecule pictures.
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
    ElementStyle{"H", Rgb8(236, 238, 242)}, ElementStyle{"C", Rgb8(70, 75, 86)},
    ElementStyle{"O", Rgb8(226, 48, 40)},   ElementStyle{"N", Rgb8(56, 104, 240)},
    ElementStyle{"F", Rgb8(178, 226, 64)},  ElementStyle{"Cl", Rgb8(46, 190, 72)},
    ElementStyle{"S", Rgb8(240, 206, 40)},  ElementStyle{"P", Rgb8(245, 140, 30)},
    ElementStyle{"Br", Rgb8(170, 40, 30)},  ElementStyle{"I", Rgb8(130, 50, 170)},
    ElementStyle{"B", Rgb8(250, 170, 150)}, ElementStyle{"Si", Rgb8(210, 180, 140)},
    ElementStyle{"Na", Rgb8(150, 90, 230)}, ElementStyle{"K", Rgb8(140, 70, 210)},
};

constexpr Rgb kFloorColour = Rgb8(30, 37, 54);
constexpr Rgb kBondColour = Rgb8(232, 235, 242);
constexpr Rgb kWhite = Rgb8(255, 255, 255);
// Connectors carry no element; their body is a brushed steel, darker than the bond lines on it.
constexpr Rgb kConnectorColour = Rgb8(92, 100, 122);
// The walls: a warm grey stone, calmer and darker than any atom.
constexpr Rgb kStoneColour = Rgb8(104, 96, 90);

// Every ball's and body's rim is at least this far in contrast from the floor.
constexpr double kRimContrast = 3.6;

constexpr double kPi = 3.14159265358979323846;

// The lightest tint of a colour needed for its rim to stand out from the floor.
Rgb RimColour(const Rgb& base) {
    for (double t = 0.25; t < 1.0; t += 0.05) {
        const Rgb rim = Mix(base, kWhite, t);
        if (ContrastRatio(rim, kFloorColour) >= kRimContrast) {
            return rim;
        }
    }
    return kWhite;
}

bool IsDiagonal(int d) {
    return game::kBondDirRow[static_cast<std::size_t>(d)] != 0 && game::kBondDirCol[static_cast<std::size_t>(d)] != 0;
}

// The width across all lines of a bond of the given order.
double BandWidth(const AtomGeometry& g, int order) { return order * g.BondWidth + (order - 1) * g.BondGap; }

void FillBonds(cairo_t* cr, const game::AtomKind& kind, double x, double y, double size) {
    const AtomGeometry g = GeometryOf(size);
    const double cx = x + g.Centre;
    const double cy = y + g.Centre;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    SetColour(cr, kBondColour);
    for (int d = 0; d < game::kBondDirCount; ++d) {
        const int order = kind.Bonds[static_cast<std::size_t>(d)];
        if (order <= 0) {
            continue;
        }
        const double dr = game::kBondDirRow[static_cast<std::size_t>(d)];
        const double dc = game::kBondDirCol[static_cast<std::size_t>(d)];
        const double pitch = g.BondWidth + g.BondGap;
        if (!IsDiagonal(d)) {
            // Each line a rectangle from the centre to the edge, whole pixels wide.
            for (int k = 0; k < order; ++k) {
                const double offset = (k - (order - 1) / 2.0) * pitch;
                const double lo = offset - g.BondWidth / 2;
                if (dc != 0) {
                    const double x0 = dc > 0 ? cx : x;
                    const double x1 = dc > 0 ? x + size : cx;
                    cairo_rectangle(cr, x0, cy + lo, x1 - x0, g.BondWidth);
                } else {
                    const double y0 = dr > 0 ? cy : y;
                    const double y1 = dr > 0 ? y + size : cy;
                    cairo_rectangle(cr, cx + lo, y0, g.BondWidth, y1 - y0);
                }
            }
            cairo_fill(cr);
            continue;
        }
        // A diagonal runs to the corner and a little past it, where the clip ends it. Parallel
        // lines cannot cross a corner into the diagonal neighbour without passing through the two
        // cells beside it, so they close in on the corner itself.
        const double ex = dc > 0 ? x + size : x;
        const double ey = dr > 0 ? y + size : y;
        const double len = std::hypot(ex - cx, ey - cy);
        const double px = -(ey - cy) / len;
        const double py = (ex - cx) / len;
        cairo_set_line_width(cr, g.BondWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        for (int k = 0; k < order; ++k) {
            const double offset = (k - (order - 1) / 2.0) * pitch;
            cairo_move_to(cr, cx + px * offset, cy + py * offset);
            cairo_line_to(cr, ex, ey);
            cairo_line_to(cr, ex + (ex - cx) / len * 2, ey + (ey - cy) / len * 2);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// A connector's body: a small rounded plate along its bonds, under the lines, so that it reads
// as a piece that moves rather than as a mark on the floor.
void DrawConnectorBody(cairo_t* cr, const game::AtomKind& kind, double x, double y, double size) {
    const AtomGeometry g = GeometryOf(size);
    bool horizontal = false;
    int order = 1;
    for (int d = 0; d < game::kBondDirCount; ++d) {
        const int o = kind.Bonds[static_cast<std::size_t>(d)];
        if (o > 0) {
            horizontal = horizontal || game::kBondDirRow[static_cast<std::size_t>(d)] == 0;
            order = std::max(order, o);
        }
    }
    const double across = BandWidth(g, order) + 2 * std::max(2.0, std::round(size * 0.12));
    const double along = std::round(size * 0.56);
    const double w = horizontal ? along : across;
    const double h = horizontal ? across : along;
    const double left = x + g.Centre - w / 2;
    const double top = y + g.Centre - h / 2;
    const double radius = std::min(w, h) * 0.3;
    auto plate = [&](double inset) {
        const double l = left + inset;
        const double t = top + inset;
        const double r = radius - inset;
        cairo_new_sub_path(cr);
        cairo_arc(cr, l + w - 2 * inset - r, t + r, r, -kPi / 2, 0);
        cairo_arc(cr, l + w - 2 * inset - r, t + h - 2 * inset - r, r, 0, kPi / 2);
        cairo_arc(cr, l + r, t + h - 2 * inset - r, r, kPi / 2, kPi);
        cairo_arc(cr, l + r, t + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
    };
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    // Its shadow, then the rim, then the face lit from the upper left.
    cairo_save(cr);
    cairo_translate(cr, size * 0.03, size * 0.045);
    plate(0);
    SetColour(cr, Rgb{}, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    plate(0);
    SetColour(cr, RimColour(kConnectorColour));
    cairo_fill(cr);
    const double rim = std::max(1.0, std::round(size / 24.0));
    PatternPtr face(cairo_pattern_create_linear(left, top, left + w, top + h));
    AddStop(face.get(), 0.0, Mix(kConnectorColour, kWhite, 0.25));
    AddStop(face.get(), 1.0, Mix(kConnectorColour, Rgb{}, 0.3));
    plate(rim);
    cairo_set_source(cr, face.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawBall(cairo_t* cr, const game::AtomKind& kind, double x, double y, double size) {
    const AtomGeometry g = GeometryOf(size);
    const std::string letter(kind.Element);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    DrawShadedBall(cr, x + g.Centre, y + g.Centre, g.BallRadius, ElementColour(kind.Element), letter,
                   g.BallRadius * (letter.size() > 1 ? 1.04 : 1.36));
    cairo_restore(cr);
}

// The grain of the wall's stone at a point of the tile, u and v from 0 to 1: a sum of waves
// whose whole numbers of periods across the tile make the pattern continue seamlessly into the
// next wall, from about -1 to 1.
double StoneGrain(double u, double v) {
    struct Wave {
        int Fu;
        int Fv;
        double Amplitude;
        double Phase;
    };
    static constexpr std::array<Wave, 12> kWaves = {{
        {1, 2, 0.16, 0.4},
        {2, -1, 0.14, 1.9},
        {3, 1, 0.14, 4.1},
        {-1, 3, 0.13, 2.7},
        {4, 3, 0.12, 0.9},
        {5, -3, 0.12, 5.2},
        {7, 5, 0.10, 3.3},
        {-6, 7, 0.10, 1.1},
        {11, 9, 0.08, 2.2},
        {9, -8, 0.08, 0.3},
        {-13, 10, 0.07, 4.6},
        {14, 15, 0.06, 5.9},
    }};
    double sum = 0;
    for (const Wave& w : kWaves) {
        sum += w.Amplitude * std::sin(2 * kPi * (w.Fu * u + w.Fv * v) + w.Phase);
    }
    return sum;
}

}  // namespace

AtomGeometry GeometryOf(double size) {
    AtomGeometry g;
    g.BondWidth = std::max(1.0, std::round(size * 3.0 / 36.0));
    g.BondGap = std::max(1.0, std::round(size * 3.0 / 36.0));
    // Lines an odd number of pixels wide are centred on a pixel's middle, even ones on a boundary.
    const bool odd = static_cast<int>(g.BondWidth) % 2 == 1;
    g.Centre = std::floor(size / 2) + (odd ? 0.5 : 0.0);
    // Balls of 25 pixels in the board's 36-pixel cells; relatively larger in small cells, so that
    // the letters of the molecule pictures stay readable.
    g.BallRadius = size * std::clamp(0.347 + (36.0 - size) * 0.0025, 0.347, 0.39);
    return g;
}

Rgb FloorColour() { return kFloorColour; }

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
    cairo_arc(cr, cx + r * 0.1, cy + r * 0.14, r * 1.02, 0, 2 * kPi);
    SetColour(cr, Rgb{}, 0.35);
    cairo_fill(cr);

    // The rim first, as a full disc, then the shaded face inside it: the rim is the outermost
    // ring of the ball, a light tint of its colour that parts it from the floor.
    const double rim = std::max(1.0, r * 0.16);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    SetColour(cr, RimColour(base));
    cairo_fill(cr);
    const double inner = r - rim;
    PatternPtr shade(cairo_pattern_create_radial(cx - inner * 0.36, cy - inner * 0.4, inner * 0.08, cx, cy, inner));
    AddStop(shade.get(), 0.0, Mix(base, kWhite, 0.62));
    AddStop(shade.get(), 0.35, Mix(base, kWhite, 0.12));
    AddStop(shade.get(), 0.78, base);
    AddStop(shade.get(), 1.0, Mix(base, Rgb{}, 0.38));
    cairo_arc(cr, cx, cy, inner, 0, 2 * kPi);
    cairo_set_source(cr, shade.get());
    cairo_fill(cr);

    if (letter.empty()) {
        return;
    }
    // Dark balls carry a white letter with a drop shadow, light balls a near-black one.
    const bool darkBall = Luminance(base) < 0.62;
    SelectFont(cr, kSansFont, fontSize, true);
    if (darkBall) {
        SetColour(cr, Rgb{}, 0.6);
        ShowCentredText(cr, letter, cx + 1, cy + 1);
    }
    SetColour(cr, darkBall ? kWhite : Rgb8(24, 26, 32));
    ShowCentredText(cr, letter, cx, cy);
}

void DrawFloor(cairo_t* cr, double x, double y, double size) {
    // One flat colour: a tile drawn part way between two cells, as a slide does, then looks
    // exactly like the floor it covers.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    SetColour(cr, kFloorColour);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawWall(cairo_t* cr, double x, double y, double size) {
    // A stone surface with a soft grain and no edge of its own: walls side by side join into one
    // solid mass, with nothing in them that competes with the atoms.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    const int pixels = std::max(1, static_cast<int>(std::lround(size)));
    const double step = size / pixels;
    for (int j = 0; j < pixels; ++j) {
        for (int i = 0; i < pixels; ++i) {
            const double grain = StoneGrain((i + 0.5) / pixels, (j + 0.5) / pixels);
            SetColour(cr,
                      grain > 0 ? Mix(kStoneColour, kWhite, grain * 0.09) : Mix(kStoneColour, Rgb{}, -grain * 0.13));
            cairo_rectangle(cr, x + i * step, y + j * step, step, step);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void DrawAtom(cairo_t* cr, const game::AtomKind& kind, double x, double y, double size) {
    if (kind.Element.empty()) {
        DrawConnectorBody(cr, kind, x, y, size);
    }
    FillBonds(cr, kind, x, y, size);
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
