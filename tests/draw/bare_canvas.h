// Pictures made in memory for drawing on a bare canvas: every sprite a flat colour of its own, so
// that a pixel tells which picture stands there.
#pragma once

#include <cstdint>
#include <vector>

#include "draw/pictures.h"
#include "platform/canvas.h"
#include "platform/colors.h"

namespace velmor::draw::testing {

inline platform::TColor FlatColour(int index) {
    return platform::RGB(static_cast<std::uint8_t>(index * 3), static_cast<std::uint8_t>(100 + index),
                         static_cast<std::uint8_t>(250 - index * 2));
}

inline platform::Bitmap Flat(int width, int height, platform::TColor colour) {
    return platform::Bitmap(width, height, std::vector<platform::TColor>(width * height, colour));
}

// Sprites[k] is 36 x 36 (the cell sprites) or 20 x 10 (the molecule pictures) of FlatColour(k).
inline Pictures FlatPictures() {
    Pictures p;
    for (int k = 1; k <= game::kSpritesCount; ++k) {
        p.Sprites[k] = k <= 42 ? Flat(36, 36, FlatColour(k)) : Flat(20, 10, FlatColour(k));
    }
    p.ButtonBitmap = Flat(15, 31, FlatColour(80));
    p.TitleBitmap = Flat(40, 30, FlatColour(81));
    p.FinishBitmap = Flat(30, 20, FlatColour(82));
    return p;
}

// A canvas filled with one colour.
inline platform::Canvas FilledCanvas(platform::TColor colour) {
    platform::Canvas canvas;
    canvas.Brush.Color = colour;
    canvas.Pen.Color = colour;
    canvas.Rectangle(0, 0, platform::Canvas::kWidth, platform::Canvas::kHeight);
    canvas.Pen.Color = platform::clBlack;
    return canvas;
}

}  // namespace velmor::draw::testing
