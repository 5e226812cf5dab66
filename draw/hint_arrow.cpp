// The hint's move on the screen: an arrow from the atom over its way to where it stops, drawn at
// the screen's own pixels with smooth edges, so that it is as sharp at 1.5 times as at 4.
#include "draw/hint_arrow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/client_area.h"
#include "game/layout.h"

namespace velmor::draw {
namespace {

// The shape's proportions, as parts of a cell. The tail starts at the edge of the atom's ball, so
// that its letter stays readable and the arrow plainly leaves from it; the tip stops short of the
// far side of the cell where the atom stops.
constexpr double kTailFromCentre = 0.34;
constexpr double kTipBeyondCentre = 0.30;
constexpr double kHeadLength = 0.50;
constexpr double kShaftHalfWidth = 0.12;
constexpr double kHeadHalfWidth = 0.34;
// A dashed shaft: a light dash, then a dark gap, in client pixels along the way.
constexpr double kDashPeriod = 9.0;
constexpr double kDashLight = 5.0;

struct Point {
    double X = 0;
    double Y = 0;
};
Point operator+(Point a, Point b) { return {a.X + b.X, a.Y + b.Y}; }
Point operator-(Point a, Point b) { return {a.X - b.X, a.Y - b.Y}; }
Point operator*(Point a, double k) { return {a.X * k, a.Y * k}; }
double Dot(Point a, Point b) { return a.X * b.X + a.Y * b.Y; }
double Length(Point a) { return std::hypot(a.X, a.Y); }

Point CellCentre(game::CellPos cell) {
    return {game::CellLeft(cell.Col) + game::kCellSize / 2.0, game::CellTop(cell.Row) + game::kCellSize / 2.0};
}

// Signed distance from p to the segment from a to b widened by `radius` (negative inside): the
// shaft, with a round tail.
double CapsuleDistance(Point p, Point a, Point b, double radius) {
    const Point ab = b - a;
    const double t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0, 1.0);
    return Length(p - (a + ab * t)) - radius;
}

// Signed distance (exact along the edges, mitred at the corners) from p to a triangle given in
// either turning order: the largest distance past any of its edges' lines.
double TriangleDistance(Point p, const std::array<Point, 3>& corners) {
    const Point e0 = corners[1] - corners[0];
    const Point e1 = corners[2] - corners[0];
    const double turn = e0.X * e1.Y - e0.Y * e1.X;
    double distance = -1e30;
    for (std::size_t i = 0; i < 3; ++i) {
        const Point a = corners[i];
        const Point b = corners[(i + 1) % 3];
        const Point edge = b - a;
        // The outward normal, whichever way round the corners run.
        Point normal{edge.Y, -edge.X};
        if (turn < 0) normal = normal * -1.0;
        distance = std::max(distance, Dot(p - a, normal) / Length(normal));
    }
    return distance;
}

platform::TColor Blend(platform::TColor under, platform::TColor over, double alpha) {
    if (alpha <= 0) return under;
    if (alpha >= 1) return over;
    const auto channel = [&](int shift) {
        const double u = static_cast<double>((under >> shift) & 0xFF);
        const double o = static_cast<double>((over >> shift) & 0xFF);
        return static_cast<platform::TColor>(std::lround(u + (o - u) * alpha)) << shift;
    };
    return channel(0) | channel(8) | channel(16) | (under & 0xFF000000U);
}

platform::TColor OnScreen(const platform::ScreenRendering::MarkPicture& picture, platform::TColor colour) {
    if (!picture.SwapsRedAndBlue) return colour;
    return platform::RGB(platform::BlueOf(colour), platform::GreenOf(colour), platform::RedOf(colour));
}

void PaintArrow(const platform::ScreenRendering::MarkPicture& picture, const ArrowShape& shape, bool proven,
                const std::optional<game::CellPos>& cursor) {
    // Client pixels to the picture's: the axes may be scaled a little differently.
    const double sx = static_cast<double>(picture.Width) / common::kClientWidth;
    const double sy = static_cast<double>(picture.Height) / common::kClientHeight;
    const double unit = std::sqrt(sx * sy);
    const auto map = [&](double x, double y) { return Point{x * sx, y * sy}; };
    const Point tail = map(shape.TailX, shape.TailY);
    const Point base = map(shape.BaseX, shape.BaseY);
    const Point tip = map(shape.TipX, shape.TipY);
    const Point along = (tip - tail) * (1.0 / Length(tip - tail));
    const Point across{-along.Y, along.X};
    const double shaftRadius = shape.ShaftHalfWidth * unit;
    const double headHalf = shape.HeadHalfWidth * unit;
    // The shaft runs on into the head, which hides its end, so that the two join without a seam.
    const Point shaftEnd = base + (tip - base) * 0.5;
    const std::array<Point, 3> head = {tip, base + across * headHalf, base - across * headHalf};
    // The dark edge is at least 2 of the screen's pixels wide, so that it holds at every size.
    const double edge = std::max(2.0, 1.25 * unit);

    // The screen's pixels the shape can reach, with one for the smoothing.
    const double reach = std::max(headHalf, shaftRadius) + 1;
    const auto lo = [&](double a, double b) { return static_cast<int>(std::floor(std::min(a, b) - reach)); };
    const auto hi = [&](double a, double b) { return static_cast<int>(std::ceil(std::max(a, b) + reach)); };
    const int x0 = std::max(0, lo(tail.X, tip.X));
    const int x1 = std::min(picture.Width, hi(tail.X, tip.X));
    const int y0 = std::max(0, lo(tail.Y, tip.Y));
    const int y1 = std::min(picture.Height, hi(tail.Y, tip.Y));

    // The cursor marker's dot and the pixel around it stay as they are: the picture's pixels
    // that the client pixels of its saved block cover (client pixel x starts at floor(x sx)).
    const auto column = [&](int x) { return static_cast<int>(std::floor(x * sx)); };
    const auto row = [&](int y) { return static_cast<int>(std::floor(y * sy)); };
    int clearLeft = 0;
    int clearTop = 0;
    int clearRight = 0;
    int clearBottom = 0;
    if (cursor) {
        clearLeft = column(game::MarkerLeft(cursor->Col) - 1);
        clearTop = row(game::MarkerTop(cursor->Row) - 1);
        clearRight = column(game::MarkerLeft(cursor->Col) + game::kMarkerBlock);
        clearBottom = row(game::MarkerTop(cursor->Row) + game::kMarkerBlock);
    }
    const platform::TColor light = OnScreen(picture, kArrowLight);
    const platform::TColor dark = OnScreen(picture, kArrowDark);
    const double dash = kDashPeriod * unit;
    const double dashLight = kDashLight * unit;

    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (x >= clearLeft && x < clearRight && y >= clearTop && y < clearBottom) continue;
            const Point p{x + 0.5, y + 0.5};
            const double shaft = CapsuleDistance(p, tail, shaftEnd, shaftRadius);
            const double tri = TriangleDistance(p, head);
            const double distance = std::min(shaft, tri);
            // Coverage of the whole shape and of its light body, each smoothed over one pixel.
            const double outer = std::clamp(0.5 - distance, 0.0, 1.0);
            if (outer <= 0) continue;
            double inner = std::clamp(0.5 - (distance + edge), 0.0, 1.0);
            if (!proven && shaft < tri) {
                // Along a shaft that is only a guess, the light body comes in dashes, the first
                // over the shaft's round tail.
                const double way = std::fmod(std::max(0.0, Dot(p - tail, along) + shaftRadius), dash);
                inner *= std::clamp(std::min(way, dashLight - way) + 0.5, 0.0, 1.0);
            }
            std::uint32_t& pixel = picture.Pixels[static_cast<std::ptrdiff_t>(y) * picture.Pitch + x];
            pixel = Blend(Blend(pixel, dark, outer), light, inner);
        }
    }
}

}  // namespace

ArrowShape ArrowShapeOf(const game::SlidePath& path) {
    const Point step{static_cast<double>(game::ColStep(path.Dir)), static_cast<double>(game::RowStep(path.Dir))};
    const double cell = game::kCellSize;
    const Point tail = CellCentre(path.From) + step * (kTailFromCentre * cell);
    const Point tip = CellCentre(path.Stop()) + step * (kTipBeyondCentre * cell);
    const Point base = tip - step * (kHeadLength * cell);
    ArrowShape shape;
    shape.TailX = tail.X;
    shape.TailY = tail.Y;
    shape.BaseX = base.X;
    shape.BaseY = base.Y;
    shape.TipX = tip.X;
    shape.TipY = tip.Y;
    shape.ShaftHalfWidth = kShaftHalfWidth * cell;
    shape.HeadHalfWidth = kHeadHalfWidth * cell;
    return shape;
}

void ShowHintArrow(platform::ScreenRendering& screen, const game::SlidePath& path, bool proven,
                   std::optional<game::CellPos> cursor) {
    if (path.Length <= 0) return;
    const ArrowShape shape = ArrowShapeOf(path);
    // The arrow lies within the cells from the atom's to the one where it stops; a drawing into
    // any of them takes it away.
    const game::CellPos stop = path.Stop();
    platform::ScreenRendering::Mark mark;
    mark.Left = game::CellLeft(std::min(path.From.Col, stop.Col));
    mark.Top = game::CellTop(std::min(path.From.Row, stop.Row));
    mark.Right = game::CellLeft(std::max(path.From.Col, stop.Col)) + game::kCellSize;
    mark.Bottom = game::CellTop(std::max(path.From.Row, stop.Row)) + game::kCellSize;
    mark.Paint = [shape, proven, cursor](const platform::ScreenRendering::MarkPicture& picture) {
        PaintArrow(picture, shape, proven, cursor);
    };
    screen.ShowMark(std::move(mark));
}

}  // namespace velmor::draw
