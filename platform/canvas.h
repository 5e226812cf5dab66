// The drawing surface of the window: a persistent framebuffer and the drawing state of the form.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "common/client_area.h"
#include "platform/bitmap.h"
#include "platform/colors.h"
#include "platform/font_library.h"
#include "platform/screen_rendering.h"

namespace velmor::platform {

struct BrushSpec {
    TColor Color = clWhite;
};
struct PenSpec {
    TColor Color = clBlack;
};

class Canvas {
public:
    static constexpr int kWidth = common::kClientWidth;
    static constexpr int kHeight = common::kClientHeight;

    Canvas();
    ~Canvas();
    Canvas(const Canvas&) = default;
    Canvas(Canvas&&) = default;
    Canvas& operator=(const Canvas&) = default;
    Canvas& operator=(Canvas&&) = default;

    // Settings stay from one call to the next; drawing routines rely on what the last one left.
    FontSpec Font;
    BrushSpec Brush;
    PenSpec Pen;

    // Opaque text: the box of the text's width by the font's line height is filled with the brush
    // colour, then the glyphs are drawn in the font colour; (x, y) is the box's top-left corner.
    // The text is Windows-1251 bytes.
    void TextOut(int x, int y, std::string_view text);
    int TextWidth(std::string_view text);
    int TextHeight(std::string_view text);

    // Outline with the pen along x1, y1, x2 - 1 and y2 - 1, the inside filled with the brush.
    void Rectangle(int x1, int y1, int x2, int y2);
    // An ellipse inside the same box without its right and bottom edges: filled with the brush,
    // outlined with the pen.
    void Ellipse(int x1, int y1, int x2, int y2);
    // A 1-pixel line in the pen colour from the current position, without its end point.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Copies a bitmap at its own size; an empty bitmap draws nothing.
    void Draw(int x, int y, const Bitmap& bitmap);

    // A pixel of the client area; outside it there is no colour to read, and writes are dropped.
    std::optional<TColor> Pixel(int x, int y) const;
    // Set by a backend that can tell where the window cannot be seen (minimised, off the screen):
    // a read at a point for which it answers false gives no colour either, as on a real screen.
    std::function<bool(int x, int y)> PointVisible;
    void SetPixel(int x, int y, TColor color);

    // The framebuffer, row-major kWidth x kHeight.
    const std::vector<TColor>& Pixels() const { return pixels_; }
    Surface AsSurface();

    // Every drawing call from now on is drawn on `screen` as well, the screen's own rendering
    // (nullptr: none). A copy of the canvas draws on no screen.
    void ShowOn(ScreenRendering* screen) { screen_.Target = screen; }

    // Counts every drawing call, so that tests and benchmarks can see what a routine drew.
    unsigned long long TextOutCount() const { return textOutCount_; }

private:
    // Not passed on to copies: a scratch copy's drawings are no part of what the window shows.
    struct ScreenLink {
        ScreenRendering* Target = nullptr;
        ScreenLink() = default;
        ScreenLink(const ScreenLink& /*other*/) {}
        ScreenLink& operator=(const ScreenLink& /*other*/) { return *this; }
    };
    ScreenLink screen_;
    std::vector<TColor> pixels_;
    int penX_ = 0;
    int penY_ = 0;
    unsigned long long textOutCount_ = 0;
};

// A buffer of the whole client area, kWidth x kHeight, every pixel `fill`. Buffers that went with
// a canvas or a screen are kept and handed out again: a process that makes one window after
// another (the tests, the fuzzers) would otherwise map, fault in and clear a megabyte and a half
// of fresh memory for each, which costs more than most of what the window then does.
std::vector<TColor> TakeClientAreaBuffer(TColor fill);
// Gives a buffer back for the next TakeClientAreaBuffer; one of another size is simply freed.
void KeepClientAreaBuffer(std::vector<TColor>&& buffer);

}  // namespace velmor::platform
