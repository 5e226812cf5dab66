// Colour arithmetic, owned Cairo objects and centred text for the generated pictures.
#include "tools/assetgen/art_common.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velmor::tools {

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

double Luminance(const Rgb& c) { return 0.299 * c.R + 0.587 * c.G + 0.114 * c.B; }

double RelativeLuminance(const Rgb& c) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.R) + 0.7152 * linear(c.G) + 0.0722 * linear(c.B);
}

double ContrastRatio(const Rgb& a, const Rgb& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void SetColour(cairo_t* cr, const Rgb& c, double alpha) { cairo_set_source_rgba(cr, c.R, c.G, c.B, alpha); }

void AddStop(cairo_pattern_t* pattern, double offset, const Rgb& c, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.R, c.G, c.B, alpha);
}

Canvas::Canvas(int width, int height, const Rgb& background, int factor)
    : Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * factor, height * factor)),
      Context(cairo_create(Surface.get())) {
    if (cairo_surface_status(Surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_status(Context.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot create a drawing surface of " + std::to_string(width) + " x " +
                                 std::to_string(height));
    }
    SetColour(Cr(), background);
    cairo_paint(Cr());
    cairo_scale(Cr(), factor, factor);
}

void Canvas::WritePng(const std::string& path) const {
    cairo_surface_flush(Surface.get());
    if (cairo_surface_write_to_png(Surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path);
    }
}

void ReleaseFontCaches() {
    cairo_debug_reset_static_data();
    FcFini();
}

void SelectFont(cairo_t* cr, const char* family, double size, bool bold, bool italic) {
    cairo_select_font_face(cr, family, italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    // No hinting: once a letter a few pixels high had been drawn (as in the molecule pictures),
    // hinted text came out unhinted for the rest of the process, so that a picture's pixels
    // depended on what had been drawn before it. Unhinted, every text is drawn the same whatever
    // came before, and grey edges keep the bold letters smooth.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

void CentredTextPath(cairo_t* cr, const std::string& text, double cx, double cy) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_move_to(cr, cx - ext.x_bearing - ext.width / 2, cy - ext.y_bearing - ext.height / 2);
    cairo_text_path(cr, text.c_str());
}

void ShowCentredText(cairo_t* cr, const std::string& text, double cx, double cy) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Rounded half up, so that a text drawn further along lands exactly that much further along.
    cairo_move_to(cr, std::floor(cx - ext.x_bearing - ext.width / 2 + 0.5),
                  std::floor(cy - ext.y_bearing - ext.height / 2 + 0.5));
    cairo_show_text(cr, text.c_str());
}

}  // namespace velmor::tools
