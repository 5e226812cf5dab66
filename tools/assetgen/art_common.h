// Small drawing helpers shared by every picture: colours, owned Cairo objects, centred text.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "tools/assetgen/bmp_writer.h"

namespace velmor::tools {

struct Rgb {
    double R = 0;
    double G = 0;
    double B = 0;
};

// An 8-bit-per-channel colour as Cairo's 0..1 components.
constexpr Rgb Rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Linear blend: t 0 gives a, t 1 gives b.
Rgb Mix(const Rgb& a, const Rgb& b, double t);
// Perceived brightness, 0 (black) to 1 (white).
double Luminance(const Rgb& c);
// The relative luminance of a colour on screen (its components taken out of their sRGB curve),
// and the contrast ratio of two colours, from 1 (the same) to 21 (black and white).
double RelativeLuminance(const Rgb& c);
double ContrastRatio(const Rgb& a, const Rgb& b);

void SetColour(cairo_t* cr, const Rgb& c, double alpha = 1.0);
void AddStop(cairo_pattern_t* pattern, double offset, const Rgb& c, double alpha = 1.0);

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// An opaque picture to draw on, cleared to the given colour, with its drawing context.
struct Canvas {
    SurfacePtr Surface;
    ContextPtr Context;

    // `factor` makes the picture that many times larger each way with everything drawn on it
    // scaled alike: the drawing stays in the game's own pixels, and the larger versions that a
    // large screen shows come from the same code.
    Canvas(int width, int height, const Rgb& background, int factor = 1);
    cairo_t* Cr() const { return Context.get(); }
    RgbImage Image() const { return ImageFromSurface(Surface.get()); }
    // Writes a PNG copy, for previews; throws std::runtime_error naming the file on failure.
    void WritePng(const std::string& path) const;
};

// The fonts the pictures use; the build's set-up installs both families.
inline constexpr const char* kSansFont = "DejaVu Sans";
inline constexpr const char* kSerifFont = "DejaVu Serif";

// Frees the font caches Cairo and fontconfig keep for the whole process, so that a leak checker
// sees only real leaks. Call it last, when no more text is drawn.
void ReleaseFontCaches();

// Sets the font and returns nothing; the text helpers below use whatever is set.
void SelectFont(cairo_t* cr, const char* family, double size, bool bold, bool italic = false);
// Adds the outline of a text to the path so that its inked box is centred on (cx, cy).
void CentredTextPath(cairo_t* cr, const std::string& text, double cx, double cy);
// Draws a text in the current source so that its inked box is centred on (cx, cy), its origin
// on whole pixels, so that a text looks the same wherever it is drawn.
void ShowCentredText(cairo_t* cr, const std::string& text, double cx, double cy);

}  // namespace velmor::tools
