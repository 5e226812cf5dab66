// The window's canvas: opaque text, rectangles, ellipses, lines and bitmaps on a clipped framebuffer.
#include "platform/canvas.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/raster.h"

namespace velmor::platform {
namespace {

// Colours read back from the window carry no flag byte, so none is stored.
constexpr TColor Plain(TColor color) { return color & 0x00FFFFFF; }

// The compiler's 128-bit integer, marked as the extension it is so that pedantic builds accept it.
__extension__ typedef unsigned __int128 Wide;

// Whether the centre of pixel (px, py) lies inside the ellipse inscribed in the box of width w and
// height h whose left/top edge is at (left, top). Everything is doubled so that pixel centres are
// whole numbers: (2px + 1 - (2left + w))^2 / w^2 + (...)^2 / h^2 <= 1.
bool InsideEllipse(std::int64_t px, std::int64_t py, std::int64_t left, std::int64_t top, std::int64_t w,
                   std::int64_t h) {
    const std::int64_t dx = 2 * px + 1 - (2 * left + w);
    const std::int64_t dy = 2 * py + 1 - (2 * top + h);
    if (w > (std::int64_t{1} << 30) || h > (std::int64_t{1} << 30)) {
        // Boxes this large would overflow even 128 bits; at this size rounding cannot be seen.
        const long double fx = static_cast<long double>(dx) / static_cast<long double>(w);
        const long double fy = static_cast<long double>(dy) / static_cast<long double>(h);
        return fx * fx + fy * fy <= 1.0L;
    }
    const Wide adx = static_cast<Wide>(dx < 0 ? -dx : dx);
    const Wide ady = static_cast<Wide>(dy < 0 ? -dy : dy);
    const Wide ww = static_cast<Wide>(w) * static_cast<Wide>(w);
    const Wide hh = static_cast<Wide>(h) * static_cast<Wide>(h);
    return adx * adx * hh + ady * ady * ww <= ww * hh;
}

}  // namespace

void FillRect(Surface& surface, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, TColor color) {
    assert(ClipWithinSurface(surface));
    x0 = std::max<std::int64_t>(x0, surface.ClipLeft);
    y0 = std::max<std::int64_t>(y0, surface.ClipTop);
    x1 = std::min<std::int64_t>(x1, surface.ClipRight);
    y1 = std::min<std::int64_t>(y1, surface.ClipBottom);
    if (x0 >= x1 || y0 >= y1) return;
    for (std::int64_t y = y0; y < y1; ++y) {
        TColor* row = surface.Pixels + y * surface.Width;
        std::fill(row + x0, row + x1, color);
    }
}

namespace {

constexpr std::size_t kClientAreaPixels = static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight;

// A window has a canvas, a screen and now and then a scratch canvas; a few spares serve them all.
constexpr std::size_t kSpareBuffersMax = 4;

struct SpareBuffers {
    std::mutex Lock;
    std::vector<std::vector<TColor>> Buffers;
};

SpareBuffers& Spares() {
    // Never destroyed, so that a canvas that outlives the others at the end of the program can
    // still give its buffer back.
    static SpareBuffers* spares = new SpareBuffers;
    return *spares;
}

}  // namespace

std::vector<TColor> TakeClientAreaBuffer(TColor fill) {
    std::vector<TColor> buffer;
    {
        SpareBuffers& spares = Spares();
        const std::lock_guard<std::mutex> hold(spares.Lock);
        if (!spares.Buffers.empty()) {
            buffer = std::move(spares.Buffers.back());
            spares.Buffers.pop_back();
        }
    }
    if (buffer.size() != kClientAreaPixels) {
        buffer.assign(kClientAreaPixels, fill);
    } else if (fill == 0) {
        // Black, the usual fill, is all zero bytes: one call instead of a loop over every pixel.
        std::memset(buffer.data(), 0, buffer.size() * sizeof(TColor));
    } else {
        std::fill(buffer.begin(), buffer.end(), fill);
    }
    return buffer;
}

void KeepClientAreaBuffer(std::vector<TColor>&& buffer) {
    if (buffer.size() != kClientAreaPixels) return;
    SpareBuffers& spares = Spares();
    const std::lock_guard<std::mutex> hold(spares.Lock);
    if (spares.Buffers.size() < kSpareBuffersMax) spares.Buffers.push_back(std::move(buffer));
}

Canvas::Canvas() : pixels_(TakeClientAreaBuffer(clBlack)) {}

Canvas::~Canvas() { KeepClientAreaBuffer(std::move(pixels_)); }

Surface Canvas::AsSurface() { return WholeSurface(pixels_.data(), kWidth, kHeight); }

int Canvas::TextWidth(std::string_view text) { return FontLibrary::Instance().TextWidth(Font, text); }

int Canvas::TextHeight(std::string_view /*text*/) { return FontLibrary::Instance().LineHeight(Font); }

void Canvas::TextOut(int x, int y, std::string_view text) {
    ++textOutCount_;
    FontLibrary& fonts = FontLibrary::Instance();
    const std::int64_t width = fonts.TextWidth(Font, text);
    const std::int64_t height = fonts.LineHeight(Font);
    Surface surface = AsSurface();
    FillRect(surface, x, y, x + width, y + height, Plain(Brush.Color));
    fonts.DrawGlyphs(surface, x, y, Font, text);
    if (screen_.Target) {
        screen_.Target->TextOut(x, y, static_cast<int>(width), static_cast<int>(height), Font, Brush.Color,
                                std::string(text));
    }
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 == x2 || y1 == y2) return;
    if (screen_.Target) screen_.Target->Rectangle(x1, y1, x2, y2, Pen.Color, Brush.Color);
    Surface surface = AsSurface();
    const std::int64_t left = x1;
    const std::int64_t top = y1;
    const std::int64_t right = static_cast<std::int64_t>(x2) - 1;
    const std::int64_t bottom = static_cast<std::int64_t>(y2) - 1;
    FillRect(surface, left + 1, top + 1, right, bottom, Plain(Brush.Color));
    const TColor pen = Plain(Pen.Color);
    FillRect(surface, left, top, right + 1, top + 1, pen);
    FillRect(surface, left, bottom, right + 1, bottom + 1, pen);
    FillRect(surface, left, top, left + 1, bottom + 1, pen);
    FillRect(surface, right, top, right + 1, bottom + 1, pen);
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const std::int64_t w = static_cast<std::int64_t>(x2) - x1;
    const std::int64_t h = static_cast<std::int64_t>(y2) - y1;
    if (w == 0 || h == 0) return;
    if (screen_.Target) screen_.Target->Ellipse(x1, y1, x2, y2, Pen.Color, Brush.Color);
    const std::int64_t xs = std::max<std::int64_t>(x1, 0);
    const std::int64_t xe = std::min<std::int64_t>(x2, kWidth);
    const std::int64_t ys = std::max<std::int64_t>(y1, 0);
    const std::int64_t ye = std::min<std::int64_t>(y2, kHeight);
    const TColor brush = Plain(Brush.Color);
    const TColor pen = Plain(Pen.Color);
    for (std::int64_t y = ys; y < ye; ++y) {
        for (std::int64_t x = xs; x < xe; ++x) {
            if (!InsideEllipse(x, y, x1, y1, w, h)) continue;
            // A pixel of the ellipse with a neighbour outside it lies on the edge and takes the pen.
            const bool edge = !InsideEllipse(x - 1, y, x1, y1, w, h) || !InsideEllipse(x + 1, y, x1, y1, w, h) ||
                              !InsideEllipse(x, y - 1, x1, y1, w, h) || !InsideEllipse(x, y + 1, x1, y1, w, h);
            pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = edge ? pen : brush;
        }
    }
}

void Canvas::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void Canvas::LineTo(int x, int y) {
    const std::int64_t x0 = penX_;
    const std::int64_t y0 = penY_;
    penX_ = x;
    penY_ = y;
    if (screen_.Target && (x0 != x || y0 != y)) {
        screen_.Target->Line(static_cast<int>(x0), static_cast<int>(y0), x, y, Pen.Color);
    }
    const std::int64_t dx = static_cast<std::int64_t>(x) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y) - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Step along the longer axis; the other coordinate is the nearest whole pixel to the exact
    // line (halves round up), which is what the incremental Bresenham walk produces. Working it
    // out per step lets the walk start and stop at the canvas's edges, so a line from far outside
    // costs no more than one across the canvas.
    const std::int64_t major0 = xMajor ? x0 : y0;
    const std::int64_t minor0 = xMajor ? y0 : x0;
    const std::int64_t dMajor = xMajor ? dx : dy;
    const std::int64_t dMinor = xMajor ? dy : dx;
    const std::int64_t steps = dMajor < 0 ? -dMajor : dMajor;  // the end point is not drawn
    if (steps == 0) return;
    const std::int64_t majorStep = dMajor < 0 ? -1 : 1;
    const std::int64_t minorStep = dMinor < 0 ? -1 : 1;
    const std::int64_t absMinor = dMinor < 0 ? -dMinor : dMinor;
    const std::int64_t clipLow = 0;
    const std::int64_t clipHigh = xMajor ? kWidth : kHeight;
    std::int64_t first = 0;
    std::int64_t last = steps - 1;
    if (majorStep > 0) {
        first = std::max(first, clipLow - major0);
        last = std::min(last, clipHigh - 1 - major0);
    } else {
        first = std::max(first, major0 - (clipHigh - 1));
        last = std::min(last, major0 - clipLow);
    }
    Surface surface = AsSurface();
    const TColor pen = Plain(Pen.Color);
    for (std::int64_t k = first; k <= last; ++k) {
        const Wide numerator =
            static_cast<Wide>(2) * static_cast<Wide>(k) * static_cast<Wide>(absMinor) + static_cast<Wide>(steps);
        const auto offset = static_cast<std::int64_t>(numerator / (static_cast<Wide>(2) * static_cast<Wide>(steps)));
        const std::int64_t major = major0 + majorStep * k;
        const std::int64_t minor = minor0 + minorStep * offset;
        if (xMajor) {
            PlotClipped(surface, major, minor, pen);
        } else {
            PlotClipped(surface, minor, major, pen);
        }
    }
}

void Canvas::Draw(int x, int y, const Bitmap& bitmap) {
    if (bitmap.Empty()) return;
    if (screen_.Target) screen_.Target->Draw(x, y, bitmap);
    const std::int64_t left = x;
    const std::int64_t top = y;
    const std::int64_t x0 = std::max<std::int64_t>(left, 0);
    const std::int64_t x1 = std::min<std::int64_t>(left + bitmap.Width(), kWidth);
    const std::int64_t y0 = std::max<std::int64_t>(top, 0);
    const std::int64_t y1 = std::min<std::int64_t>(top + bitmap.Height(), kHeight);
    if (x0 >= x1 || y0 >= y1) return;
    const TColor* source = bitmap.Pixels().data();
    for (std::int64_t row = y0; row < y1; ++row) {
        const TColor* from = source + (row - top) * bitmap.Width() + (x0 - left);
        std::copy(from, from + (x1 - x0), pixels_.data() + row * kWidth + x0);
    }
}

std::optional<TColor> Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return std::nullopt;
    if (PointVisible && !PointVisible(x, y)) return std::nullopt;
    const TColor color = pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    if (screen_.Target) screen_.Target->NoteRead(x, y, color);
    return color;
}

void Canvas::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = Plain(color);
    if (screen_.Target) screen_.Target->SetPixel(x, y, color);
}

}  // namespace velmor::platform
