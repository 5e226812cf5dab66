// Clipped pixel operations on a Surface, shared by the canvas and the controls.
#pragma once

#include <cassert>
#include <cstdint>

#include "platform/font_library.h"

namespace velmor::platform {

// Whether a surface's clip rectangle lies within its pixels, as every clipped operation relies on.
inline bool ClipWithinSurface(const Surface& surface) {
    return 0 <= surface.ClipLeft && surface.ClipLeft <= surface.ClipRight && surface.ClipRight <= surface.Width &&
           0 <= surface.ClipTop && surface.ClipTop <= surface.ClipBottom && surface.ClipBottom <= surface.Height;
}

// Fills the half-open rectangle [x0, x1) x [y0, y1), clipped to the surface's clip rectangle.
// 64-bit coordinates so that callers may pass sums of extreme ints without overflow.
void FillRect(Surface& surface, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, TColor color);

// Writes one pixel when it lies inside the clip rectangle.
inline void PlotClipped(Surface& surface, std::int64_t x, std::int64_t y, TColor color) {
    assert(ClipWithinSurface(surface));
    if (x >= surface.ClipLeft && x < surface.ClipRight && y >= surface.ClipTop && y < surface.ClipBottom) {
        surface.Pixels[y * surface.Width + x] = color;
    }
}

// A surface over the whole of a pixel buffer, clipped to its edges.
inline Surface WholeSurface(TColor* pixels, int width, int height) {
    return Surface{pixels, width, height, 0, 0, width, height};
}

}  // namespace velmor::platform
