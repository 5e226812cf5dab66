// Pixel tests of every canvas rule on the framebuffer.
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace velmor::platform {
namespace {

// Draws on an in-memory canvas of 692 x 533 pixels and compares the result pixel by pixel. The
// fixture gives each test a new canvas, and its helpers check that a half-open box has one colour
// and that the area outside it was left alone. Tests set the pen, brush or font first and then
// draw, since those settings stay on the canvas between calls. Extreme coordinates recur
// throughout to show that clipping does not overflow.
class CanvasTest : public ::testing::Test {
protected:
    // Fills the whole framebuffer with one colour, pixel by pixel, so every test starts known.
    void Clear(TColor color) {
        // Writes through SetPixel, which is given its colour directly, so a test's pen and brush
        // play no part in the background.
        for (int y = 0; y < Canvas::kHeight; ++y)
            for (int x = 0; x < Canvas::kWidth; ++x) canvas.SetPixel(x, y, color);
    }
    // Only for points inside the window: outside, Pixel gives no value and value() throws.
    TColor At(int x, int y) const { return canvas.Pixel(x, y).value(); }
    // Every pixel of [x0, x1) x [y0, y1) has the colour.
    void ExpectBlock(int x0, int y0, int x1, int y1, TColor color) const {
        // The fatal assertion stops at the first wrong pixel, which spares a report for each of up
        // to 368836. It leaves only this helper; the calling test goes on.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) ASSERT_EQ(At(x, y), color) << "at " << x << "," << y;
    }
    // Every pixel outside [x0, x1) x [y0, y1) has the colour.
    void ExpectOutside(int x0, int y0, int x1, int y1, TColor color) const {
        for (int y = 0; y < Canvas::kHeight; ++y)
            for (int x = 0; x < Canvas::kWidth; ++x)
                if (x < x0 || x >= x1 || y < y0 || y >= y1) {
                    // The right and bottom bounds count as outside, as in ExpectBlock, so the same
                    // four numbers can be passed to both.
                    ASSERT_EQ(At(x, y), color) << "at " << x << "," << y;
                }
    }
    Canvas canvas;
};

TEST_F(CanvasTest, StartsBlackAtTheClientSize) {
    EXPECT_EQ(canvas.Pixels().size(), static_cast<std::size_t>(692 * 533));
    ExpectBlock(0, 0, 692, 533, clBlack);
}

TEST(CanvasBuffers, ACanvasStartsBlackEvenInTheBufferOfOneThatWentBeforeIt) {
    // Several at once and one after another, more than are ever kept, each drawn all over.
    for (int round = 0; round < 3; ++round) {
        // Six canvases live at once and go away together at the end of the round, so the next
        // round can be handed buffers that were painted red.
        std::vector<Canvas> canvases(6);
        for (Canvas& canvas : canvases) {
            for (TColor pixel : canvas.Pixels()) ASSERT_EQ(pixel, clBlack);
            canvas.Brush.Color = clRed;
            // The outline would run along column -1, row -1, column 799 and row 599, all outside
            // the window, so what is visible is filled with the brush alone.
            canvas.Rectangle(-1, -1, 800, 600);
        }
    }
    // The requested colour must cover the whole buffer, even if it is one that a red canvas gave
    // back.
    std::vector<TColor> white = TakeClientAreaBuffer(clWhite);
    EXPECT_EQ(white.size(), static_cast<std::size_t>(692 * 533));
    for (TColor pixel : white) ASSERT_EQ(pixel, clWhite);
    KeepClientAreaBuffer(std::move(white));
}

TEST_F(CanvasTest, PixelReadsOutsideTheClientAreaGiveNoColour) {
    // Naming std::pair in the first element fixes the type of the whole list. The last point has a
    // valid column but lies one row below the window.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {692, 0}, {0, 533}, {INT_MIN, INT_MAX}, {691, 533}}) {
        EXPECT_FALSE(canvas.Pixel(x, y).has_value()) << x << "," << y;
    }
    // The far corner, 691 and 532, is the last point that still counts as inside.
    canvas.SetPixel(691, 532, clNavy);
    EXPECT_EQ(canvas.Pixel(691, 532), clNavy);
    canvas.SetPixel(0, 0, clNavy);
    EXPECT_EQ(canvas.Pixel(0, 0), clNavy);
    // Writes outside are dropped without touching anything inside.
    Clear(clBlack);
    // Each coordinate must be checked by itself: in a row-by-row buffer the offset of (692, 10) is
    // that of (0, 11), so a check on the offset alone would colour a wrong pixel.
    for (auto [x, y] : {std::pair{-1, 0}, {692, 10}, {5, 533}, {5, -1}, {INT_MAX, INT_MAX}})
        canvas.SetPixel(x, y, clRed);
    ExpectBlock(0, 0, 692, 533, clBlack);
}

TEST_F(CanvasTest, PixelsWhereTheBackendSeesNoWindowGiveNoColour) {
    canvas.SetPixel(238, 50, clNavy);
    // Column 238 is now hidden and column 199 is the last visible one.
    canvas.PointVisible = [](int x, int) { return x < 200; };
    EXPECT_FALSE(canvas.Pixel(238, 50).has_value());
    EXPECT_EQ(canvas.Pixel(199, 50), clBlack);
    canvas.PointVisible = nullptr;
    // With the callback removed the navy pixel is back, so hiding a point affects reading and not
    // what is stored.
    EXPECT_EQ(canvas.Pixel(238, 50), clNavy);
}

TEST_F(CanvasTest, TextOutFillsItsBoxWithTheBrushAndDrawsGlyphsInTheFontColour) {
    Clear(clWhite);
    canvas.Font.Name = "Arial";
    canvas.Font.Size = 18;
    canvas.Font.Bold = true;
    canvas.Font.Color = clBlue;
    canvas.Brush.Color = clLime;
    const std::string text = " Step: ";
    // Measured after the font is set, because the size of the box depends on it.
    const int w = canvas.TextWidth(text);
    const int h = canvas.TextHeight(text);
    EXPECT_EQ(h, FontLibrary::Instance().LineHeight(canvas.Font));
    canvas.TextOut(8, 88, text);
    ExpectOutside(8, 88, 8 + w, 88 + h, clWhite);
    // The blanks at both ends are pure brush; in between every pixel lies between the two
    // colours, and some are the font colour itself.
    const int blank = canvas.TextWidth(" ");
    ExpectBlock(8, 88, 8 + blank, 88 + h, clLime);
    ExpectBlock(8 + w - blank, 88, 8 + w, 88 + h, clLime);
    int glyphPixels = 0;
    for (int y = 88; y < 88 + h; ++y) {
        for (int x = 8; x < 8 + w; ++x) {
            const TColor c = At(x, y);
            ASSERT_EQ(RedOf(c), 0);
            // Lime is (0, 255, 0) and blue (0, 0, 255), so in any mix of them green and blue add
            // up to 255, as in (0, 127, 128). Smoothed glyph edges pass, while a third colour
            // shining through fails.
            ASSERT_EQ(GreenOf(c), 255 - BlueOf(c)) << "not a blend of lime and blue at " << x << "," << y;
            if (c == clBlue) ++glyphPixels;
        }
    }
    // Shows that glyphs were drawn at all: a box of plain lime would satisfy the blend check
    // above.
    EXPECT_GT(glyphPixels, 10);
}

TEST_F(CanvasTest, TextOutOfBlanksIsExactlyTheBox) {
    canvas.Font.Name = "Courier new";
    canvas.Font.Size = 10;
    canvas.Brush.Color = clRed;
    const int w = canvas.TextWidth("   ");
    const int h = canvas.TextHeight("   ");
    // With a width of zero the block check below would compare nothing and pass.
    ASSERT_GT(w, 0);
    canvas.TextOut(100, 200, "   ");
    ExpectBlock(100, 200, 100 + w, 200 + h, clRed);
    ExpectOutside(100, 200, 100 + w, 200 + h, clBlack);
    // Measuring the text twice did not count; only the drawing call did.
    EXPECT_EQ(canvas.TextOutCount(), 1u);
}

TEST_F(CanvasTest, TextIsClippedAtTheEdges) {
    canvas.Font.Name = "Arial";
    canvas.Font.Size = 23;
    canvas.Brush.Color = clRed;
    const int h = canvas.TextHeight("W");
    // Blanks paint only the box, so the clipped edges can be checked without regard to glyph
    // shapes.
    canvas.TextOut(680, 520, "    ");
    canvas.TextOut(-30, -5, "        ");
    // Adding the text's width to this position would overflow an int, so the box has to be clipped
    // without forming that sum in 32 bits.
    canvas.TextOut(INT_MAX - 3, INT_MAX - 3, "WWWW");
    canvas.TextOut(INT_MIN, INT_MIN, "WWWW");
    EXPECT_EQ(At(691, 532), clRed);
    EXPECT_EQ(At(680, 520), clRed);
    EXPECT_EQ(At(679, 520), clBlack);
    // The second text started at row -5, so its box covers rows up to h - 6, and row h - 5 is the
    // first one below it.
    EXPECT_EQ(At(0, h - 6), clRed);
    EXPECT_EQ(At(0, h - 5), clBlack);
}

TEST_F(CanvasTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    canvas.Pen.Color = clWhite;
    canvas.Brush.Color = clRed;
    // The right and bottom bounds are left out: the outline runs along columns 92 and 157 and rows
    // 228 and 254.
    canvas.Rectangle(92, 228, 158, 255);
    for (int x = 92; x < 158; ++x) {
        ASSERT_EQ(At(x, 228), clWhite);
        ASSERT_EQ(At(x, 254), clWhite);
    }
    for (int y = 228; y < 255; ++y) {
        ASSERT_EQ(At(92, y), clWhite);
        ASSERT_EQ(At(157, y), clWhite);
    }
    ExpectBlock(93, 229, 157, 254, clRed);
    ExpectOutside(92, 228, 158, 255, clBlack);
}

TEST_F(CanvasTest, RectangleCornersMayComeInAnyOrder) {
    canvas.Pen.Color = clWhite;
    canvas.Brush.Color = clRed;
    // The same box as from (10, 10) to (20, 15), so the last column is 19 and the last row 14.
    canvas.Rectangle(20, 15, 10, 10);
    EXPECT_EQ(At(10, 10), clWhite);
    EXPECT_EQ(At(19, 14), clWhite);
    EXPECT_EQ(At(11, 11), clRed);
    ExpectOutside(10, 10, 20, 15, clBlack);
    // A box without area draws nothing.
    canvas.Rectangle(50, 50, 50, 60);
    canvas.Rectangle(50, 50, 60, 50);
    // Both flat boxes lie outside the first rectangle, so a single stray pixel from either would
    // show here.
    ExpectOutside(10, 10, 20, 15, clBlack);
}

TEST_F(CanvasTest, ClearingRectangleLargerThanTheWindowIsClipped) {
    Clear(clBlue);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clBlack;
    canvas.Rectangle(0, 0, 800, 600);
    ExpectBlock(0, 0, 692, 533, clBlack);
    canvas.Pen.Color = clWhite;
    // The width of this box does not fit an int. Its white outline lies far outside, so the window
    // must stay black from the brush.
    canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    ExpectBlock(0, 0, 692, 533, clBlack);
}

TEST_F(CanvasTest, EllipseOfTheCursorMarker) {
    Clear(clBlue);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clLime;
    canvas.Ellipse(234, 46, 242, 54);
    // P pen, B brush, . untouched: a circle 8 pixels across covering x 234..241, y 46..53.
    const char* expected[] = {
        "..PPPP..", ".PBBBBP.", "PBBBBBBP", "PBBBBBBP", "PBBBBBBP", "PBBBBBBP", ".PBBBBP.", "..PPPP..",
    };
    for (int j = 0; j < 8; ++j) {
        for (int i = 0; i < 8; ++i) {
            // The marks become colours: pen black, brush lime, and the blue of the background
            // where the ellipse must not reach.
            const TColor want = expected[j][i] == 'P' ? clBlack : expected[j][i] == 'B' ? clLime : clBlue;
            EXPECT_EQ(At(234 + i, 46 + j), want) << "offset " << i << "," << j;
        }
    }
    ExpectOutside(234, 46, 242, 54, clBlue);
}

TEST_F(CanvasTest, EllipseStaysInsideItsBoxAndIsClipped) {
    canvas.Pen.Color = clWhite;
    canvas.Brush.Color = clRed;
    // A box of 61 x 21 pixels with odd sides, so there is a true middle at column 130 and row 110,
    // and each end of both axes is a single checked pixel.
    canvas.Ellipse(100, 100, 161, 121);
    EXPECT_EQ(At(100, 110), clWhite);  // the left end of the middle row
    EXPECT_EQ(At(160, 110), clWhite);  // the right end lies on the last column inside the box
    EXPECT_EQ(At(130, 100), clWhite);
    EXPECT_EQ(At(130, 120), clWhite);
    EXPECT_EQ(At(130, 110), clRed);
    // The corner of the box belongs to neither outline nor filling and keeps the background.
    EXPECT_EQ(At(100, 100), clBlack);
    ExpectOutside(100, 100, 161, 121, clBlack);
    canvas.Ellipse(680, 520, 720, 560);
    canvas.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // The middle of the window is inside the enormous ellipse, so it must be filled even though
    // the box's sides exceed an int.
    EXPECT_EQ(At(346, 266), clRed);
}

TEST_F(CanvasTest, LineToLeavesOutItsEndPointAndMovesThePen) {
    canvas.Pen.Color = clAqua;
    canvas.MoveTo(66, 498);
    canvas.LineTo(75, 498);
    // From 66 to 75 only columns 66 to 74 are painted.
    ExpectBlock(66, 498, 75, 499, clAqua);
    ExpectOutside(66, 498, 75, 499, clBlack);
    // The next line starts where the last one ended.
    canvas.LineTo(75, 490);
    // The second line paints the point (75, 498) that the first left out, then goes up to row 491
    // and stops short of 490.
    ExpectBlock(75, 491, 76, 499, clAqua);
    EXPECT_EQ(At(75, 490), clBlack);
    // A line to the point it starts from draws nothing.
    canvas.LineTo(75, 490);
    EXPECT_EQ(At(75, 490), clBlack);
}

TEST_F(CanvasTest, SlopedLinesStepLikeBresenham) {
    canvas.Pen.Color = clWhite;
    canvas.MoveTo(10, 10);
    canvas.LineTo(16, 12);
    // The line rises 2 over 6 columns, a third of a row each, rounded to the nearest: at column 12
    // it is at 10.67 and takes row 11. The end point (16, 12) is left out.
    const std::pair<int, int> expected[] = {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 11}, {15, 12}};
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) lit += At(x, y) == clWhite;
    // Counting the lit pixels as well rules out extra ones beside the six expected.
    EXPECT_EQ(lit, 6);
    for (auto [x, y] : expected) EXPECT_EQ(At(x, y), clWhite) << x << "," << y;
    // Backwards and steep: from (5, 20) up to (3, 14).
    canvas.MoveTo(5, 20);
    // Here the rows lead and the column moves a third for each: at row 18 it is 4.33 and takes
    // column 4.
    canvas.LineTo(3, 14);
    for (auto [x, y] : {std::pair{5, 20}, {5, 19}, {4, 18}, {4, 17}, {4, 16}, {3, 15}}) {
        EXPECT_EQ(At(x, y), clWhite) << x << "," << y;
    }
    EXPECT_EQ(At(3, 14), clBlack);
}

TEST_F(CanvasTest, LinesFromFarOutsideAreClipped) {
    canvas.Pen.Color = clWhite;
    // Stepping through a billion unseen pixels would be far too slow, so the line has to be cut to
    // the window first.
    canvas.MoveTo(-1000000000, 50);
    canvas.LineTo(100, 50);
    ExpectBlock(0, 50, 100, 51, clWhite);
    ExpectOutside(0, 50, 100, 51, clBlack);
    canvas.MoveTo(INT_MIN, INT_MIN);
    // The distance between these ends is 4294967295, which an int cannot hold.
    canvas.LineTo(INT_MAX, INT_MAX);
    canvas.MoveTo(300, 300);
    canvas.LineTo(300, 2000000000);
    // The line comes down from row 300 and must still reach the last visible row.
    EXPECT_EQ(At(300, 532), clWhite);
}

TEST_F(CanvasTest, DrawCopiesEveryPixelAndIsClipped) {
    Clear(clBlue);
    const std::vector<TColor> pixels = {clRed, clBlack, clLime, clWhite, clNavy, clYellow};
    const Bitmap bitmap(3, 2, pixels);
    canvas.Draw(176, 6, bitmap);
    // The source contains black, which must replace the blue background like any other colour.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(176 + x, 6 + y), pixels[y * 3 + x]);
    ExpectOutside(176, 6, 179, 8, clBlue);
    // Only the first two pixels of the top row fall inside the window.
    canvas.Draw(690, 532, bitmap);
    EXPECT_EQ(At(690, 532), clRed);
    EXPECT_EQ(At(691, 532), clBlack);
    canvas.Draw(-2, -1, bitmap);
    // Shifted by two columns and one row, the only visible source pixel is the last, (2, 1), which
    // is yellow.
    EXPECT_EQ(At(0, 0), clYellow);
    canvas.Draw(INT_MAX, INT_MIN, bitmap);
    canvas.Draw(INT_MIN, INT_MAX, bitmap);
    // An empty bitmap draws nothing.
    canvas.Draw(300, 300, Bitmap());
    EXPECT_EQ(At(300, 300), clBlue);
}

TEST_F(CanvasTest, SettingsStayFromOneCallToTheNext) {
    canvas.Font.Name = "Arial";
    canvas.Font.Size = 19;
    canvas.Font.Bold = true;
    canvas.Font.Color = clBlack;
    canvas.Brush.Color = clRed;
    canvas.Pen.Color = clWhite;
    // Uses the text, box, ellipse, line and picture calls in turn, so a call that changed a
    // setting for its own use without restoring it would be caught below.
    canvas.TextOut(10, 265, " V i c t o r y ! ");
    canvas.Rectangle(0, 0, 5, 5);
    canvas.Ellipse(20, 20, 30, 30);
    canvas.MoveTo(0, 100);
    canvas.LineTo(10, 100);
    canvas.Draw(0, 0, Bitmap(1, 1, {clLime}));
    EXPECT_EQ(canvas.Font.Name, "Arial");
    EXPECT_EQ(canvas.Font.Size, 19);
    EXPECT_TRUE(canvas.Font.Bold);
    EXPECT_EQ(canvas.Font.Color, clBlack);
    EXPECT_EQ(canvas.Brush.Color, clRed);
    EXPECT_EQ(canvas.Pen.Color, clWhite);
    // A later text takes the brush that the earlier calls left.
    canvas.TextOut(300, 300, " ");
    // A blank draws no glyph, so its corner shows the brush alone.
    EXPECT_EQ(At(300, 300), clRed);
}

}  // namespace
}  // namespace velmor::platform
