// The cursor marker on a bare canvas: the dot, the block saved from under it and the probe.
#include <gtest/gtest.h>

#include "draw/cursor_marker.h"
#include "tests/draw/bare_canvas.h"

namespace velmor::draw::testing {
namespace {

using platform::clBlack;
using platform::clLime;
using platform::clNavy;
using platform::clWhite;
using platform::clYellow;

// A canvas whose every pixel has a colour of its own, so that a saved block shows where it came from.
platform::Canvas PatternCanvas() {
    platform::Canvas canvas;
    for (int y = 0; y < platform::Canvas::kHeight; ++y)
        for (int x = 0; x < platform::Canvas::kWidth; ++x)
            canvas.SetPixel(x, y,
                            platform::RGB(static_cast<std::uint8_t>(x % 251), static_cast<std::uint8_t>(y % 241), 7));
    return canvas;
}

TEST(CursorMarker, TheDotOfTheStartCellInEitherColour) {
    // Box (234, 46)-(242, 54): the dot covers 234..241 x 46..53, outlined in the pen's black; the
    // box's corners lie outside the round dot.
    enum class Expect { Fill, Outline, Untouched };
    struct Case {
        int x, y;
        Expect expect;
    };
    const Case cases[] = {
        {238, 50, Expect::Fill},      {235, 48, Expect::Fill},      {234, 50, Expect::Outline},
        {241, 50, Expect::Outline},   {238, 46, Expect::Outline},   {238, 53, Expect::Outline},
        {242, 50, Expect::Untouched}, {238, 54, Expect::Untouched}, {234, 46, Expect::Untouched},
        {241, 53, Expect::Untouched},
    };
    for (const platform::TColor colour : {clLime, clYellow}) {
        platform::Canvas canvas = FilledCanvas(clWhite);
        CursorMarker::Draw(canvas, 2, 2, colour);
        for (const Case& c : cases) {
            const platform::TColor expected = c.expect == Expect::Fill      ? colour
                                              : c.expect == Expect::Outline ? clBlack
                                                                            : clWhite;
            EXPECT_EQ(canvas.Pixel(c.x, c.y), expected) << c.x << "," << c.y;
        }
        EXPECT_EQ(canvas.Brush.Color, colour);
    }
}

TEST(CursorMarker, TheCapturedBlockIsPaintedBackWhereTheCursorStands) {
    platform::Canvas canvas = PatternCanvas();
    const platform::Canvas before = canvas;
    CursorMarker marker;
    marker.Capture(canvas, 3, 5);
    // The probe point (346, 86) keeps its colour, and the block holds x 342..351, y 82..91.
    EXPECT_EQ(canvas.Pixels(), before.Pixels());
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j) EXPECT_EQ(marker.Background()[i][j], before.Pixel(341 + i, 81 + j));

    // Painted back at another cell, (2, 2): exactly its block x 234..243, y 46..55 changes.
    platform::Canvas other = FilledCanvas(clWhite);
    marker.Restore(other, 2, 2);
    for (int y = 40; y < 62; ++y)
        for (int x = 228; x < 250; ++x) {
            const bool inBlock = x >= 234 && x <= 243 && y >= 46 && y <= 55;
            EXPECT_EQ(other.Pixel(x, y), inBlock ? before.Pixel(x + 108, y + 36) : clWhite) << x << "," << y;
        }
}

TEST(CursorMarker, RestoreBeforeAnyCapturePaintsBlack) {
    platform::Canvas canvas = FilledCanvas(clWhite);
    const CursorMarker marker;
    marker.Restore(canvas, 3, 5);
    for (int y = 82; y <= 91; ++y)
        for (int x = 342; x <= 351; ++x) EXPECT_EQ(canvas.Pixel(x, y), clBlack) << x << "," << y;
    EXPECT_EQ(canvas.Pixel(341, 82), clWhite);
    EXPECT_EQ(canvas.Pixel(352, 82), clWhite);
    EXPECT_EQ(canvas.Pixel(342, 92), clWhite);
}

TEST(CursorMarker, AFailedProbeKeepsTheLastBlock) {
    platform::Canvas canvas = PatternCanvas();
    CursorMarker marker;
    marker.Capture(canvas, 2, 2);
    const CursorMarker::Block saved = marker.Background();
    // Column 15's probe point (706, 50) lies beyond the client area.
    marker.Capture(canvas, 2, 15);
    EXPECT_EQ(marker.Background(), saved);
    // Where the backend says the window cannot be seen, the probe fails too.
    canvas.PointVisible = [](int x, int /*y*/) { return x < 300; };
    marker.Capture(canvas, 3, 5);
    EXPECT_EQ(marker.Background(), saved);
    // Seen again, the same cell is captured, and the probe leaves no navy behind.
    canvas.PointVisible = nullptr;
    marker.Capture(canvas, 3, 4);
    EXPECT_EQ(marker.Background()[5][5], canvas.Pixel(36 * 4 + 166, 36 * 3 - 22));
    EXPECT_NE(canvas.Pixel(36 * 4 + 166, 36 * 3 - 22), clNavy);
}

}  // namespace
}  // namespace velmor::draw::testing
