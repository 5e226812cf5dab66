// Draws the chooser buttons, the victory title and congratulation, and the window icon.
#include "tools/assetgen/panel_art.h"

#include <array>
#include <cmath>
#include <string_view>

#include "game/atom_kinds.h"
#include "tools/assetgen/desktop_icons.h"
#include "tools/assetgen/sprite_art.h"

namespace velmor::tools {
namespace {

constexpr double kPi = 3.14159265358979323846;

const Rgb kGoldLight = Rgb8(255, 242, 170);
const Rgb kGold = Rgb8(246, 190, 60);
const Rgb kGoldDeep = Rgb8(176, 104, 18);
const Rgb kOutline = Rgb8(60, 28, 4);

// One raised button face with an arrow pointing up (dir -1) or down (dir +1).
void DrawArrowButton(cairo_t* cr, double top, int dir) {
    const double w = kButtonWidth;
    const double h = 15;
    PatternPtr face(cairo_pattern_create_linear(0, top, 0, top + h));
    AddStop(face.get(), 0.0, Rgb8(236, 238, 242));
    AddStop(face.get(), 1.0, Rgb8(176, 180, 190));
    cairo_rectangle(cr, 0, top, w, h);
    cairo_set_source(cr, face.get());
    cairo_fill(cr);
    // Light top and left edges, dark bottom and right ones: a button that stands out.
    SetColour(cr, Rgb8(255, 255, 255));
    cairo_rectangle(cr, 0, top, w - 1, 1);
    cairo_rectangle(cr, 0, top, 1, h - 1);
    cairo_fill(cr);
    SetColour(cr, Rgb8(96, 100, 112));
    cairo_rectangle(cr, 0, top + h - 1, w, 1);
    cairo_rectangle(cr, w - 1, top, 1, h);
    cairo_fill(cr);

    const double cx = w / 2;
    const double cy = top + h / 2 + 0.25 * dir * -1;
    cairo_move_to(cr, cx, cy + dir * 3.6);
    cairo_line_to(cr, cx - 4.6, cy - dir * 2.9);
    cairo_line_to(cr, cx + 4.6, cy - dir * 2.9);
    cairo_close_path(cr);
    SetColour(cr, Rgb8(20, 28, 80));
    cairo_fill(cr);
}

// A four-pointed twinkle, as seen around lit things.
void DrawTwinkle(cairo_t* cr, double cx, double cy, double r, double alpha) {
    PatternPtr glow(cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 0.9));
    AddStop(glow.get(), 0.0, Rgb8(255, 250, 220), 0.7 * alpha);
    AddStop(glow.get(), 1.0, Rgb8(255, 250, 220), 0.0);
    cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * kPi);
    cairo_set_source(cr, glow.get());
    cairo_fill(cr);
    const double t = r * 0.16;
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + t * 0.3, cy - t, cx + t, cy - t * 0.3, cx + r, cy);
    cairo_curve_to(cr, cx + t, cy + t * 0.3, cx + t * 0.3, cy + t, cx, cy + r);
    cairo_curve_to(cr, cx - t * 0.3, cy + t, cx - t, cy + t * 0.3, cx - r, cy);
    cairo_curve_to(cr, cx - t, cy - t * 0.3, cx - t * 0.3, cy - t, cx, cy - r);
    cairo_close_path(cr);
    SetColour(cr, Rgb8(255, 252, 235), alpha);
    cairo_fill(cr);
}

// A glass flask with a wide body and a narrow neck, its top at y `top`, `height` tall, centred on
// cx: a glowing liquid in its lower half with bubbles rising, and three balls in the board's
// colours of hydrogen, oxygen and carbon floating up out of its mouth.
void DrawFlask(cairo_t* cr, double cx, double top, double height) {
    const double neckHalf = height * 0.09;
    const double neckBottom = top + height * 0.34;
    const double bodyHalf = height * 0.42;
    const double bottom = top + height;
    const double corner = height * 0.1;
    auto flaskPath = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - neckHalf, top);
        cairo_line_to(cr, cx - neckHalf, neckBottom);
        cairo_line_to(cr, cx - bodyHalf, bottom - corner);
        cairo_curve_to(cr, cx - bodyHalf - corner * 0.2, bottom, cx - bodyHalf + corner * 0.6, bottom,
                       cx - bodyHalf + corner, bottom);
        cairo_line_to(cr, cx + bodyHalf - corner, bottom);
        cairo_curve_to(cr, cx + bodyHalf - corner * 0.6, bottom, cx + bodyHalf + corner * 0.2, bottom, cx + bodyHalf,
                       bottom - corner);
        cairo_line_to(cr, cx + neckHalf, neckBottom);
        cairo_line_to(cr, cx + neckHalf, top);
        cairo_close_path(cr);
    };
    // The glass, faintly filled, so that the dark glow behind shows through.
    flaskPath();
    SetColour(cr, Rgb8(150, 200, 255), 0.12);
    cairo_fill(cr);

    // The liquid: a bright green over the lower part of the body, lit from above.
    const double surface = top + height * 0.58;
    cairo_save(cr);
    flaskPath();
    cairo_clip(cr);
    cairo_rectangle(cr, cx - bodyHalf - corner, surface, 2 * (bodyHalf + corner), bottom - surface + 1);
    PatternPtr liquid(cairo_pattern_create_linear(0, surface, 0, bottom));
    AddStop(liquid.get(), 0.0, Rgb8(150, 255, 170));
    AddStop(liquid.get(), 0.35, Rgb8(40, 200, 110));
    AddStop(liquid.get(), 1.0, Rgb8(10, 110, 70));
    cairo_set_source(cr, liquid.get());
    cairo_fill(cr);
    // Bubbles in the liquid, smaller towards the surface.
    constexpr std::array<std::array<double, 3>, 7> kBubbles = {{
        {-0.42, 0.93, 0.045},
        {-0.18, 0.84, 0.035},
        {0.05, 0.95, 0.05},
        {0.22, 0.8, 0.03},
        {0.4, 0.9, 0.04},
        {-0.3, 0.7, 0.025},
        {0.1, 0.68, 0.022},
    }};
    for (const auto& b : kBubbles) {
        cairo_new_path(cr);
        cairo_arc(cr, cx + b[0] * bodyHalf, top + b[1] * height, b[2] * height, 0, 2 * kPi);
        SetColour(cr, Rgb8(220, 255, 230), 0.55);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    cairo_restore(cr);

    // The glass's edge and a highlight down its left side.
    flaskPath();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 4);
    SetColour(cr, Rgb8(200, 225, 255), 0.9);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - neckHalf * 0.45, top + height * 0.06);
    cairo_line_to(cr, cx - neckHalf * 0.45, neckBottom);
    cairo_line_to(cr, cx - bodyHalf * 0.72, bottom - corner * 1.6);
    cairo_set_line_width(cr, 2.5);
    SetColour(cr, Rgb8(255, 255, 255), 0.5);
    cairo_stroke(cr);
    // The rim of the mouth.
    cairo_rectangle(cr, cx - neckHalf * 1.35, top - 3, neckHalf * 2.7, 6);
    SetColour(cr, Rgb8(200, 225, 255), 0.95);
    cairo_fill(cr);

    // Three balls rise from the mouth, drawn as the board draws its atoms.
    const double r = height * 0.075;
    DrawShadedBall(cr, cx + height * 0.24, top - height * 0.02, r, ElementStyleOf("O"), "O", r * 1.1);
    DrawShadedBall(cr, cx - height * 0.26, top + height * 0.06, r * 0.8, ElementStyleOf("H"), "H", r * 0.9);
    DrawShadedBall(cr, cx - height * 0.05, top - height * 0.13, r * 0.9, ElementStyleOf("C"), "C", r);
}

// Large golden lettering: a dark glow, a thick outline, a vertical gold gradient and a thin
// highlight, centred on (cx, cy).
void DrawGoldText(cairo_t* cr, const std::string& text, double cx, double cy, double size, bool italic) {
    SelectFont(cr, kSerifFont, size, true, italic);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    const double top = cy - ext.height / 2;
    const double bottom = cy + ext.height / 2;

    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    CentredTextPath(cr, text, cx + size * 0.03, cy + size * 0.04);
    SetColour(cr, Rgb{}, 0.8);
    cairo_set_line_width(cr, size * 0.09);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);

    CentredTextPath(cr, text, cx, cy);
    cairo_set_line_width(cr, size * 0.06);
    SetColour(cr, kOutline);
    cairo_stroke_preserve(cr);
    PatternPtr gold(cairo_pattern_create_linear(0, top, 0, bottom));
    AddStop(gold.get(), 0.0, kGoldLight);
    AddStop(gold.get(), 0.45, kGold);
    AddStop(gold.get(), 0.55, Mix(kGold, kGoldDeep, 0.5));
    AddStop(gold.get(), 1.0, kGoldDeep);
    cairo_set_source(cr, gold.get());
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(0.8, size * 0.012));
    SetColour(cr, Rgb8(255, 250, 220), 0.7);
    cairo_stroke(cr);
}

}  // namespace

Canvas MakeChooserButtons(int factor) {
    Canvas canvas(kButtonWidth, kButtonHeight, Rgb{}, factor);
    DrawArrowButton(canvas.Cr(), 0, -1);
    DrawArrowButton(canvas.Cr(), 16, +1);
    return canvas;
}

Canvas MakeTitlePicture(int factor) {
    Canvas canvas(kTitleWidth, kTitleHeight, Rgb{}, factor);
    cairo_t* cr = canvas.Cr();
    const double cx = kTitleWidth / 2.0;

    // A deep blue glow behind the name, an ellipse that falls to black inside the picture's
    // edges, so the picture shows no border on the black victory screen.
    PatternPtr glow(cairo_pattern_create_radial(0, 0, 0, 0, 0, 1));
    cairo_matrix_t toUnit;
    cairo_matrix_init_scale(&toUnit, 1.0 / (kTitleWidth / 2.0), 1.0 / (kTitleHeight / 2.0));
    cairo_matrix_translate(&toUnit, -cx, -kTitleHeight / 2.0);
    cairo_pattern_set_matrix(glow.get(), &toUnit);
    AddStop(glow.get(), 0.0, Rgb8(42, 72, 146));
    AddStop(glow.get(), 0.5, Rgb8(16, 28, 68));
    AddStop(glow.get(), 0.92, Rgb{});
    AddStop(glow.get(), 1.0, Rgb{});
    cairo_set_source(cr, glow.get());
    cairo_paint(cr);

    // Faint rings of an orbit around the name.
    cairo_save(cr);
    cairo_translate(cr, cx, 150);
    cairo_scale(cr, 1.0, 0.34);
    for (int i = 0; i < 2; ++i) {
        cairo_arc(cr, 0, 0, 270 - i * 26, 0, 2 * kPi);
    }
    cairo_restore(cr);
    cairo_set_line_width(cr, 1.6);
    SetColour(cr, Rgb8(120, 170, 255), 0.35);
    cairo_stroke(cr);

    DrawGoldText(cr, "Velmor", cx, 150, 142, false);

    // Under the name, a flask in which something has just been made: the picture follows every
    // level, so it shows no one level's molecule.
    DrawFlask(cr, cx, 236, 150);

    constexpr std::array<std::array<double, 3>, 6> kTwinkles = {{
        {88, 70, 16},
        {560, 62, 12},
        {600, 236, 18},
        {50, 222, 11},
        {470, 36, 8},
        {150, 300, 9},
    }};
    for (const auto& t : kTwinkles) {
        DrawTwinkle(cr, t[0], t[1], t[2], 0.9);
    }
    return canvas;
}

Canvas MakeFinishPicture(int factor) {
    Canvas canvas(kFinishWidth, kFinishHeight, Rgb{}, factor);
    cairo_t* cr = canvas.Cr();
    const double cx = kFinishWidth / 2.0;
    DrawGoldText(cr, "Well done!", cx, 44, 46, true);
    // Twinkles at the corners, clear of the letters.
    DrawTwinkle(cr, cx - 148, 16, 11, 0.95);
    DrawTwinkle(cr, cx + 150, 74, 10, 0.9);
    DrawTwinkle(cr, cx - 130, 80, 6, 0.8);
    DrawTwinkle(cr, cx + 134, 10, 6, 0.8);
    return canvas;
}

Canvas MakeWindowIcon() {
    Canvas canvas(kIconSize, kIconSize, Rgb{});
    cairo_scale(canvas.Cr(), kIconSize / 32.0, kIconSize / 32.0);
    DrawIconDesign(canvas.Cr());
    return canvas;
}

}  // namespace velmor::tools
