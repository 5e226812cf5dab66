// How sharp a text stands on the screen: the hint line drawn by the screen's own rendering or by
// enlarging the client picture, and the count of its soft pixels per solid pixel. The sharpness
// benchmark prints the figures and a test holds the rendering to them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/picture_scaler.h"
#include "platform/screen_rendering.h"
#include "platform/window_scale.h"

namespace velmor::testing {

// The hint line of the side panel: 10 points of "Courier new", aqua on black, at (3, 65).
inline constexpr int kHintX = 3;
inline constexpr int kHintY = 65;
inline constexpr const char* kHintText = "Press Ctrl+arrow keys";

struct TextPicture {
    std::vector<platform::TColor> Pixels;
    int Width = 0;
    // The text's box on the picture.
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

inline void DrawHintLine(platform::Canvas& canvas) {
    canvas.Font.Name = "Courier new";
    canvas.Font.Size = 10;
    canvas.Font.Color = platform::clAqua;
    canvas.Brush.Color = platform::clBlack;
    canvas.TextOut(kHintX, kHintY, kHintText);
}

// The hint line on a screen `scale` times the client area's size, drawn at the screen's pixels
// (`ownRendering`) or the client picture enlarged as blocks with blended edges.
inline TextPicture HintLineOnScreen(double scale, bool ownRendering) {
    const platform::Size size = platform::ScaledSize(platform::Canvas::kWidth, platform::Canvas::kHeight, scale);
    platform::ScreenRendering screen(platform::Canvas::kWidth, platform::Canvas::kHeight);
    platform::Canvas canvas;
    if (ownRendering) {
        screen.Resize(size.Width, size.Height);
        canvas.ShowOn(&screen);
    }
    DrawHintLine(canvas);
    const int width = canvas.TextWidth(kHintText);
    const int height = canvas.TextHeight(kHintText);
    TextPicture picture;
    picture.Width = size.Width;
    if (ownRendering && screen.Active()) {
        picture.Pixels = screen.Pixels();
    } else {
        picture.Pixels.resize(static_cast<std::size_t>(size.Width) * static_cast<std::size_t>(size.Height));
        platform::PictureScaler scaler;
        scaler.Draw(canvas.Pixels().data(), platform::Canvas::kWidth, platform::Canvas::kHeight, picture.Pixels.data(),
                    size.Width, size.Width, size.Height, platform::PictureRect{0, 0, size.Width, size.Height});
    }
    // The box as the screen's rendering places it; an enlargement puts it at the same place.
    screen.Resize(size.Width, size.Height);
    picture.Left = screen.Active() ? screen.Column(kHintX) : kHintX;
    picture.Top = screen.Active() ? screen.Row(kHintY) : kHintY;
    picture.Right = screen.Active() ? screen.Column(kHintX + width) : kHintX + width;
    picture.Bottom = screen.Active() ? screen.Row(kHintY + height) : kHintY + height;
    return picture;
}

// Solid pixels are exactly the text's colour, soft ones neither that nor the background: the
// blends along the glyphs' edges. Fewer soft pixels per solid one is a crisper text; a text made
// blurry by enlarging it has many.
inline double SoftPixelsPerSolidPixel(const TextPicture& picture, platform::TColor ink, platform::TColor background) {
    long solid = 0;
    long soft = 0;
    for (int y = picture.Top; y < picture.Bottom; ++y) {
        for (int x = picture.Left; x < picture.Right; ++x) {
            const platform::TColor pixel =
                picture.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width) +
                               static_cast<std::size_t>(x)] &
                0x00FFFFFF;
            if (pixel == ink) {
                ++solid;
            } else if (pixel != background) {
                ++soft;
            }
        }
    }
    return solid == 0 ? 1e9 : static_cast<double>(soft) / static_cast<double>(solid);
}

inline double HintLineSoftness(double scale, bool ownRendering) {
    return SoftPixelsPerSolidPixel(HintLineOnScreen(scale, ownRendering), platform::clAqua, platform::clBlack);
}

}  // namespace velmor::testing
