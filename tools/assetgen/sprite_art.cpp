// Draws the flat floor, the masonry of the walls and the shaded atoms with their bonds, for the
// board and for the molecule pictures.
#include "tools/assetgen/sprite_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "game/cell_sprites.h"
#include "game/cells.h"

namespace velmor::tools {
namespace {

struct ElementStyle {
    std::string_view Element;
    BallStyle Style;
};

// Colours after the usual modelling-kit convention, each set so that the ball reads on the dark
// floor and its letter reads on the ball: the body and its shaded edge stand at least 3:1 against
// the floor, the letter at least 4.5:1 against the body it stands on. Carbon is a slate grey, light
// enough for the floor and dark enough for a white letter.
constexpr std::array kElementStyles = {
    ElementStyle{"H", {Rgb8(238, 240, 244), Rgb8(176, 182, 194), Rgb8(24, 26, 34)}},
    ElementStyle{"C", {Rgb8(108, 114, 128), Rgb8(96, 102, 118), Rgb8(255, 255, 255)}},
    ElementStyle{"O", {Rgb8(212, 40, 40), Rgb8(198, 34, 40), Rgb8(255, 255, 255)}},
    ElementStyle{"N", {Rgb8(54, 96, 224), Rgb8(52, 94, 222), Rgb8(255, 255, 255)}},
    ElementStyle{"F", {Rgb8(178, 226, 64), Rgb8(122, 170, 40), Rgb8(24, 26, 34)}},
    ElementStyle{"Cl", {Rgb8(64, 200, 88), Rgb8(40, 150, 62), Rgb8(24, 26, 34)}},
    ElementStyle{"S", {Rgb8(244, 210, 48), Rgb8(196, 158, 24), Rgb8(24, 26, 34)}},
};
// Any other element: a soft violet with a dark letter.
constexpr BallStyle kOtherElement = {Rgb8(196, 160, 236), Rgb8(146, 112, 190), Rgb8(24, 26, 34)};

constexpr Rgb kFloorColour = Rgb8(18, 23, 38);
constexpr Rgb kBondColour = Rgb8(232, 235, 242);
constexpr Rgb kWhite = Rgb8(255, 255, 255);
// Connectors carry no element; their body is a brushed steel, darker than the bond lines on it
// and, like every atom's body, at least 3:1 against the floor.
constexpr Rgb kConnectorColour = Rgb8(122, 130, 150);

// The walls: blocks of warm sandstone, each with a lit top and left edge and a shaded bottom and
// right edge, set in darker mortar.
constexpr Rgb kStoneColour = Rgb8(140, 126, 110);
constexpr Rgb kStoneLight = Rgb8(188, 174, 152);
constexpr Rgb kStoneShade = Rgb8(108, 96, 86);
constexpr Rgb kMortarColour = Rgb8(62, 56, 52);

constexpr double kPi = 3.14159265358979323846;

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
    // Its shadow, then a light rim, then the face lit from the upper left.
    cairo_save(cr);
    cairo_translate(cr, size * 0.03, size * 0.045);
    plate(0);
    SetColour(cr, Rgb{}, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    plate(0);
    SetColour(cr, Mix(kConnectorColour, kWhite, 0.3));
    cairo_fill(cr);
    const double rim = std::max(1.0, std::round(size / 24.0));
    PatternPtr face(cairo_pattern_create_linear(left, top, left + w, top + h));
    AddStop(face.get(), 0.0, Mix(kConnectorColour, kWhite, 0.2));
    AddStop(face.get(), 1.0, Mix(kConnectorColour, Rgb{}, 0.15));
    plate(rim);
    cairo_set_source(cr, face.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawBall(cairo_t* cr, const game::AtomKind& kind, double x, double y, double size, bool lettered) {
    const AtomGeometry g = GeometryOf(size);
    const std::string letter = lettered ? std::string(kind.Element) : std::string();
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    DrawShadedBall(cr, x + g.Centre, y + g.Centre, g.BallRadius, ElementStyleOf(kind.Element), letter,
                   g.BallRadius * (kind.Element.size() > 1 ? 0.96 : 1.18));
    cairo_restore(cr);
}

// A smooth value between -1 and 1 that varies over the tile like the grain of stone: value noise
// on a lattice of `cells` points each way, wrapped, so that the grain continues seamlessly into
// the next wall. The lattice values come from a fixed hash, so every run draws the same stone.
double LatticeValue(int i, int j, int cells, unsigned seed) {
    unsigned h = static_cast<unsigned>((i % cells + cells) % cells) * 73856093u ^
                 static_cast<unsigned>((j % cells + cells) % cells) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<double>(h & 0xFFFF) / 32767.5 - 1.0;
}
double StoneGrain(double u, double v) {
    double sum = 0;
    double weight = 0.6;
    for (const int cells : {6, 12, 24}) {
        const double fu = u * cells;
        const double fv = v * cells;
        const int i = static_cast<int>(std::floor(fu));
        const int j = static_cast<int>(std::floor(fv));
        const double tu = fu - i;
        const double tv = fv - j;
        const double su = tu * tu * (3 - 2 * tu);
        const double sv = tv * tv * (3 - 2 * tv);
        const auto seed = static_cast<unsigned>(cells);
        const double top = LatticeValue(i, j, cells, seed) * (1 - su) + LatticeValue(i + 1, j, cells, seed) * su;
        const double bottom =
            LatticeValue(i, j + 1, cells, seed) * (1 - su) + LatticeValue(i + 1, j + 1, cells, seed) * su;
        sum += weight * (top * (1 - sv) + bottom * sv);
        weight *= 0.55;
    }
    return sum;
}

// The colour of one pixel of a wall tile `n` pixels square. The tile holds two courses of blocks
// laid in a running bond: the upper course's joint falls on the tile's edge, the lower course's in
// its middle, so that walls side by side continue the masonry. Each block has a bevel, lit on
// its top and left, shaded on its bottom and right, and a thin line of mortar below and right of it.
Rgb WallPixel(int i, int j, int n) {
    const int course = n / 2;
    const int row = j < course ? j : j - course;
    const int height = j < course ? course : n - course;
    const int col = j < course ? i : (i + n - n / 2) % n;
    const int mortar = std::max(1, static_cast<int>(std::lround(n / 36.0)));
    const int bevel = std::max(1, static_cast<int>(std::lround(n / 14.0)));
    if (row >= height - mortar || col >= n - mortar) {
        return kMortarColour;
    }
    // Distances to the block's four edges inside its mortar.
    const int top = row;
    const int left = col;
    const int bottom = height - mortar - 1 - row;
    const int right = n - mortar - 1 - col;
    const double grain = StoneGrain((i + 0.5) / n, (j + 0.5) / n);
    // The two courses differ a little in tone, as blocks cut from different stone do.
    Rgb face = Mix(kStoneColour, j < course ? kStoneLight : kStoneShade, 0.08);
    face = grain > 0 ? Mix(face, kStoneLight, grain * 0.35) : Mix(face, kStoneShade, -grain * 0.45);
    const int nearest = std::min({top, left, bottom, right});
    if (nearest >= bevel) {
        return face;
    }
    // On the bevel: lit where the top or left edge is the nearest, shaded otherwise; the corner
    // pixels go to the edge they lie closer to.
    const bool lit = (top == nearest && top <= right) || (left == nearest && left <= bottom);
    return lit ? Mix(face, kStoneLight, 0.85) : Mix(face, kStoneShade, 0.9);
}

}  // namespace

AtomGeometry GeometryOf(double size) {
    AtomGeometry g;
    // Lines a twelfth of the cell wide, never thinner than two pixels: in the small cells of the
    // molecule pictures a hairline would vanish, and an even width puts the atoms' centres on
    // pixel corners, so that a molecule's pixels lie evenly about its middle.
    g.BondWidth = std::max(2.0, std::round(size * 3.0 / 36.0));
    g.BondGap = std::max(1.0, std::round(size * 3.0 / 36.0));
    // Lines an odd number of pixels wide are centred on a pixel's middle, even ones on a boundary.
    const bool odd = static_cast<int>(g.BondWidth) % 2 == 1;
    g.Centre = std::floor(size / 2) + (odd ? 0.5 : 0.0);
    // Balls of 25 pixels in the board's 36-pixel cells; relatively larger in small cells, so that
    // the letters of the molecule pictures stay readable.
    g.BallRadius = size * std::clamp(0.347 + (36.0 - size) * 0.0034, 0.347, 0.42);
    return g;
}

Rgb FloorColour() { return kFloorColour; }

BallStyle ElementStyleOf(std::string_view element) {
    for (const ElementStyle& style : kElementStyles) {
        if (style.Element == element) {
            return style.Style;
        }
    }
    return kOtherElement;
}

void DrawShadedBall(cairo_t* cr, double cx, double cy, double r, const BallStyle& style, const std::string& letter,
                    double fontSize) {
    // A soft shadow down and to the right, where the light from the upper left throws it.
    cairo_arc(cr, cx + r * 0.1, cy + r * 0.14, r * 1.02, 0, 2 * kPi);
    SetColour(cr, Rgb{}, 0.35);
    cairo_fill(cr);

    // The body: its own colour over the middle, where the letter stands, turning to the shaded
    // colour towards the rim away from the light. Neither is dark enough to sink into the floor.
    PatternPtr body(
        cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.34, 0, cx - r * 0.12, cy - r * 0.14, r * 1.14));
    AddStop(body.get(), 0.0, style.Body);
    AddStop(body.get(), 0.62, style.Body);
    AddStop(body.get(), 1.0, style.Shade);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, body.get());
    cairo_fill(cr);

    // The shine: a thin crescent along the upper left rim, clear of the letter, so that the ball
    // looks glossy without a highlight over its letter.
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r - std::max(0.6, r * 0.06), 0, 2 * kPi);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + r * 0.13, cy + r * 0.16, r * 0.97, 0, 2 * kPi);
    PatternPtr shine(cairo_pattern_create_linear(cx - r * 0.7, cy - r * 0.7, cx + r * 0.2, cy + r * 0.2));
    AddStop(shine.get(), 0.0, kWhite, 0.75);
    AddStop(shine.get(), 1.0, kWhite, 0.0);
    cairo_set_source(cr, shine.get());
    cairo_fill(cr);
    cairo_restore(cr);

    if (letter.empty()) {
        return;
    }
    SelectFont(cr, kSansFont, fontSize, true);
    SetColour(cr, style.Letter);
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
    // Walls never move, so unlike the floor they can carry edges of their own: blocks with a
    // bevel, which read as solid stone at a glance.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    const int pixels = std::max(2, static_cast<int>(std::lround(size)));
    const double step = size / pixels;
    for (int j = 0; j < pixels; ++j) {
        for (int i = 0; i < pixels; ++i) {
            SetColour(cr, WallPixel(i, j, pixels));
            cairo_rectangle(cr, x + i * step, y + j * step, step, step);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void DrawAtom(cairo_t* cr, const game::AtomKind& kind, double x, double y, double size, bool lettered) {
    if (kind.Element.empty()) {
        DrawConnectorBody(cr, kind, x, y, size);
    }
    FillBonds(cr, kind, x, y, size);
    if (!kind.Element.empty()) {
        DrawBall(cr, kind, x, y, size, lettered);
    }
}

bool DrawCellCode(cairo_t* cr, std::uint8_t code, double x, double y, double size, bool lettered) {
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
    DrawAtom(cr, *kind, x, y, size, lettered);
    return true;
}

Canvas MakeCellSprite(int number, bool lettered, int factor) {
    const std::uint8_t code = game::CodeOfSprite(number);
    Canvas canvas(game::kCellSize, game::kCellSize, Rgb{}, factor);
    if (code == 0 || !DrawCellCode(canvas.Cr(), code, 0, 0, game::kCellSize, lettered)) {
        throw std::runtime_error("sprite ab" + std::to_string(number) + ": no atom kind for its code");
    }
    return canvas;
}

}  // namespace velmor::tools
