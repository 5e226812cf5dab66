// Draws the game's icon at each desktop size, on a transparent ground outside its rounded tile.
#include "tools/assetgen/desktop_icons.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "tools/assetgen/art_common.h"
#include "tools/assetgen/sprite_art.h"

namespace velmor::tools {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Rgb kTileColour = Rgb8(34, 44, 66);
constexpr Rgb kBondColour = Rgb8(226, 230, 238);

// The icon's ground: a rounded tile `size` units square.
void FillTile(cairo_t* cr, double size, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, size - r, r, r, -kPi / 2, 0);
    cairo_arc(cr, size - r, size - r, r, 0, kPi / 2);
    cairo_arc(cr, r, size - r, r, kPi / 2, kPi);
    cairo_arc(cr, r, r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    SetColour(cr, kTileColour);
    cairo_fill(cr);
}

// A flat disc with a one-pixel glint at its upper left, for the smallest icon, where shading
// and letters would only blur.
void FillSmallBall(cairo_t* cr, double cx, double cy, double r, const Rgb& colour) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    SetColour(cr, colour);
    cairo_fill(cr);
    cairo_rectangle(cr, std::floor(cx - r * 0.5), std::floor(cy - r * 0.55), 1, 1);
    SetColour(cr, Rgb8(255, 255, 255), 0.85);
    cairo_fill(cr);
}

}  // namespace

void DrawSmallIconDesign(cairo_t* cr) {
    FillTile(cr, 16, 3.5);
    // The same water molecule as the larger icons, laid out on whole pixels: the oxygen a disc
    // seven pixels across, the hydrogens four, two-pixel bonds between them.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr, 2);
    // Greyer than the hydrogens, so that the small balls keep their round ends.
    SetColour(cr, Rgb8(150, 160, 182));
    cairo_move_to(cr, 3, 12.5);
    cairo_line_to(cr, 8, 6);
    cairo_line_to(cr, 13, 12.5);
    cairo_stroke(cr);
    FillSmallBall(cr, 8, 5.5, 3.5, Rgb8(236, 54, 48));
    FillSmallBall(cr, 3, 12.5, 2, Rgb8(244, 246, 250));
    FillSmallBall(cr, 13, 12.5, 2, Rgb8(244, 246, 250));
}

void DrawIconDesign(cairo_t* cr) {
    // A rounded tile in the floor's colour carrying a water molecule.
    FillTile(cr, 32, 6);

    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.6);
    SetColour(cr, kBondColour);
    cairo_move_to(cr, 6, 24.5);
    cairo_line_to(cr, 16, 12.5);
    cairo_line_to(cr, 26, 24.5);
    cairo_stroke(cr);
    DrawShadedBall(cr, 6, 24.5, 4.6, ElementStyleOf("H"), "", 0);
    DrawShadedBall(cr, 26, 24.5, 4.6, ElementStyleOf("H"), "", 0);
    DrawShadedBall(cr, 16, 12.5, 7.6, ElementStyleOf("O"), "O", 9.5);
}

void WriteDesktopIcons(const std::filesystem::path& dir) {
    for (const int size : kDesktopIconSizes) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = dir / "hicolor" / sizeName / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw std::runtime_error("cannot create the folder " + folder.string() + ": " + error.message());
        }
        // Transparent where the tile's rounded corners leave the square.
        SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
        ContextPtr context(cairo_create(surface.get()));
        if (size == kSmallIconSize) {
            DrawSmallIconDesign(context.get());
        } else {
            cairo_scale(context.get(), size / 32.0, size / 32.0);
            DrawIconDesign(context.get());
        }
        cairo_surface_flush(surface.get());
        const std::string file = (folder / "velmor.png").string();
        if (cairo_surface_write_to_png(surface.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
            throw std::runtime_error("cannot write " + file);
        }
    }
}

}  // namespace velmor::tools
