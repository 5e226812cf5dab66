// Fonts by family name (font_files.h finds their files), glyphs rendered by FreeType and cached.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/colors.h"

namespace velmor::platform {

// A font as the canvas and the controls hold it.
struct FontSpec {
    std::string Name = "MS Sans Serif";
    int Size = 8;  // points at 96 pixels per inch
    TColor Color = clWindowText;
    bool Bold = false;
    // When above 0, the glyphs' height in pixels instead of Size's: the screen's own rendering
    // draws the same text at the size it takes on the screen.
    int Pixels = 0;

    int PixelHeight() const { return Pixels > 0 ? Pixels : (Size * 96 + 36) / 72; }
};

// A pixel surface that text and shapes are drawn on, with a clip rectangle.
struct Surface {
    TColor* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    // Clip rectangle, half-open: [ClipLeft, ClipRight) x [ClipTop, ClipBottom).
    int ClipLeft = 0;
    int ClipTop = 0;
    int ClipRight = 0;
    int ClipBottom = 0;
};

class FontLibrary {
public:
    // The process-wide library. The first call finds the fonts; a font that cannot be found
    // raises Error naming the family.
    static FontLibrary& Instance();

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Width in pixels of a Windows-1251 text, and the font's line height.
    int TextWidth(const FontSpec& font, std::string_view text);
    int LineHeight(const FontSpec& font);
    // Distance from the top of the line box to the baseline.
    int Ascent(const FontSpec& font);

    // Draws the glyphs of a Windows-1251 text in font.Color with the line box's top-left corner at
    // (x, y), blended over what the surface holds. Draws no background.
    void DrawGlyphs(Surface& surface, int x, int y, const FontSpec& font, std::string_view text);

    // The font file that a family name resolves to (for messages and tests).
    std::string FileFor(const FontSpec& font);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmor::platform
