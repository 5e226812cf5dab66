// Draws the game's icon at each desktop size, on a transparent ground outside its rounded tile.
#include "tools/assetgen/desktop_icons.h"

#include <numbers>
#include <stdexcept>
#include <string>

#include "tools/assetgen/art_common.h"
#include "tools/assetgen/sprite_art.h"

namespace velmor::tools {

void DrawIconDesign(cairo_t* cr) {
    constexpr double kGrid = 32;
    constexpr double kPi = std::numbers::pi;
    // A rounded tile in the floor's colour carrying a water molecule.
    const double r = 6;
    cairo_new_sub_path(cr);
    cairo_arc(cr, kGrid - r, r, r, -kPi / 2, 0);
    cairo_arc(cr, kGrid - r, kGrid - r, r, 0, kPi / 2);
    cairo_arc(cr, r, kGrid - r, r, kPi / 2, kPi);
    cairo_arc(cr, r, r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    SetColour(cr, Rgb8(34, 44, 66));
    cairo_fill(cr);

    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2.6);
    SetColour(cr, Rgb8(226, 230, 238));
    cairo_move_to(cr, 6, 24.5);
    cairo_line_to(cr, 16, 12.5);
    cairo_line_to(cr, 26, 24.5);
    cairo_stroke(cr);
    DrawShadedBall(cr, 6, 24.5, 4.6, ElementColour("H"), "", 0);
    DrawShadedBall(cr, 26, 24.5, 4.6, ElementColour("H"), "", 0);
    DrawShadedBall(cr, 16, 12.5, 7.6, ElementColour("O"), "O", 9.5);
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
        cairo_scale(context.get(), size / 32.0, size / 32.0);
        DrawIconDesign(context.get());
        cairo_surface_flush(surface.get());
        const std::string file = (folder / "velmor.png").string();
        if (cairo_surface_write_to_png(surface.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
            throw std::runtime_error("cannot write " + file);
        }
    }
}

}  // namespace velmor::tools
