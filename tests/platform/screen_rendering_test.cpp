// The screen's own rendering: the canvas's calls drawn at another size, kept and drawn again.
#include "platform/screen_rendering.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/canvas.h"
#include "tests/platform/bmp_builder.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sharpness.h"

namespace velmor::platform {
namespace {

constexpr int kW = Canvas::kWidth;
constexpr int kH = Canvas::kHeight;

// The client picture enlarged by repeating each pixel factor x factor times.
std::vector<TColor> Blocks(const std::vector<TColor>& pixels, int factor) {
    std::vector<TColor> out(static_cast<std::size_t>(kW * factor) * static_cast<std::size_t>(kH * factor));
    for (int y = 0; y < kH * factor; ++y) {
        for (int x = 0; x < kW * factor; ++x) {
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(kW * factor) + static_cast<std::size_t>(x)] =
                pixels[static_cast<std::size_t>(y / factor) * kW + static_cast<std::size_t>(x / factor)] & 0xFFFFFF;
        }
    }
    return out;
}

// A picture of flat squares, and the same at twice the size with a detail inside each square
// that the small one cannot show.
struct Pictures {
    velmor::testing::ScratchDir Dir{"screen-rendering"};
    Bitmap Squares;
    Pictures() {
        std::vector<std::uint32_t> small(8 * 8);
        std::vector<std::uint32_t> large(16 * 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const TColor flat = (x / 8 + y / 8) % 2 ? RGB(200, 40, 40) : RGB(20, 40, 200);
                if (x % 2 == 0 && y % 2 == 0) small[static_cast<std::size_t>(y / 2 * 8 + x / 2)] = flat;
                large[static_cast<std::size_t>(y * 16 + x)] = (x == 3 && y == 3) ? RGB(255, 255, 255) : flat;
            }
        }
        platform::testing::WriteFile(Dir.Path() / "squares.bmp", platform::testing::MakeBmp(8, 8, 24, {}, small));
        platform::testing::WriteFile(Dir.Path() / "squares.2x.bmp", platform::testing::MakeBmp(16, 16, 24, {}, large));
        Squares.LoadFromFile((Dir.Path() / "squares.bmp").string());
    }
};

TEST(ScreenRendering, AtAWholeFactorFlatShapesAreTheClientPictureInBlocks) {
    ScreenRendering screen(kW, kH);
    screen.Resize(2 * kW, 2 * kH);
    Canvas canvas;
    canvas.ShowOn(&screen);
    canvas.Brush.Color = clBlue;
    canvas.Pen.Color = clWhite;
    canvas.Rectangle(10, 10, 300, 200);
    canvas.Rectangle(-5, 400, 60, 600);
    canvas.Pen.Color = clAqua;
    canvas.MoveTo(66, 498);
    canvas.LineTo(75, 498);
    canvas.MoveTo(90, 300);
    canvas.LineTo(90, 250);
    canvas.SetPixel(500, 500, clRed);
    EXPECT_EQ(screen.Pixels(), Blocks(canvas.Pixels(), 2));
}

TEST(ScreenRendering, AStripOfRowsIsTheTopOfTheWholeRenderingAndHoldsNoMore) {
    // The same drawing on a rendering of the whole client area and on one that keeps only the
    // top 40 rows, as the window's strip below the picture does.
    constexpr int kRows = 40;
    ScreenRendering whole(kW, kH);
    whole.Resize(2 * kW, 2 * kH);
    ScreenRendering strip(kW, kH);
    strip.KeepClientRows(kRows);
    strip.Resize(2 * kW, 2 * kRows);
    ASSERT_TRUE(strip.Active());
    EXPECT_EQ(strip.Pixels().size(), static_cast<std::size_t>(2 * kW) * (2 * kRows));
    for (ScreenRendering* screen : {&whole, &strip}) {
        Canvas canvas;
        canvas.ShowOn(screen);
        canvas.Brush.Color = clBlue;
        canvas.Pen.Color = clWhite;
        canvas.Rectangle(10, 5, 300, 35);
        canvas.Rectangle(400, 20, 500, 300);  // reaches below the strip's rows
        canvas.Brush.Color = clRed;
        canvas.Rectangle(100, 100, 200, 200);  // wholly below them
        canvas.SetPixel(600, 39, clYellow);
    }
    const std::vector<TColor> top(whole.Pixels().begin(),
                                  whole.Pixels().begin() + static_cast<std::ptrdiff_t>(strip.Pixels().size()));
    EXPECT_EQ(strip.Pixels(), top);
    // At the strip's own size at 1 times the canvas is the picture, and the rendering is off.
    strip.Resize(kW, kRows);
    EXPECT_FALSE(strip.Active());
}

TEST(ScreenRendering, PicturesComeFromTheirLargerVersionAndOtherwiseEnlarged) {
    Pictures pictures;
    ScreenRendering screen(kW, kH);
    screen.Resize(2 * kW, 2 * kH);
    Canvas canvas;
    canvas.ShowOn(&screen);
    canvas.Draw(100, 50, pictures.Squares);
    // The detail of the larger file shows at its place, which the small picture does not hold.
    EXPECT_EQ(screen.Pixels()[static_cast<std::size_t>(100 + 3) * 2 * kW + 200 + 3], RGB(255, 255, 255));
    EXPECT_NE(canvas.Pixels()[static_cast<std::size_t>(51) * kW + 101], RGB(255, 255, 255));
    // A picture without a larger file, and a screen larger than any file, are enlarged in blocks.
    const Bitmap plain(8, 8, pictures.Squares.Pixels());
    canvas.Draw(300, 50, plain);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(screen.Pixels()[static_cast<std::size_t>(100 + y) * 2 * kW + 600 + x],
                      plain.PixelAt(x / 2, y / 2));
        }
    }
}

TEST(ScreenRendering, TextIsDrawnAtTheScreensSizeAndSharperThanEnlarged) {
    // The figures bench/sharpness.sh prints for these factors, with room for rounding.
    for (const auto& [scale, most] : {std::pair{1.5, 4.6}, std::pair{3.0, 1.05}}) {
        const double own = velmor::testing::HintLineSoftness(scale, true);
        const double enlarged = velmor::testing::HintLineSoftness(scale, false);
        EXPECT_LE(own, most) << "at " << scale << " times";
        EXPECT_LT(own * 2, enlarged) << "at " << scale << " times";
    }
    // At one time there is nothing to draw a second time: the canvas is the picture.
    ScreenRendering screen(kW, kH);
    screen.Resize(kW, kH);
    EXPECT_FALSE(screen.Active());
}

TEST(ScreenRendering, PixelsPaintedBackRestoreTheBlockTheyWereReadFrom) {
    Pictures pictures;
    ScreenRendering screen(kW, kH);
    screen.Resize(2 * kW, 2 * kH);
    Canvas canvas;
    canvas.ShowOn(&screen);
    canvas.Draw(100, 50, pictures.Squares);
    const std::vector<TColor> before = screen.Pixels();
    // As the cursor marker does: a probe that writes a mark and puts the colour read back, the
    // block saved, a dot drawn over it, and the block painted back.
    const TColor probed = *canvas.Pixel(101, 51);
    canvas.SetPixel(101, 51, clNavy);
    EXPECT_EQ(canvas.Pixel(101, 51), clNavy);
    canvas.SetPixel(101, 51, probed);
    std::vector<TColor> saved;
    for (int y = 50; y < 54; ++y)
        for (int x = 100; x < 104; ++x) saved.push_back(*canvas.Pixel(x, y));
    canvas.Brush.Color = clLime;
    canvas.Ellipse(100, 50, 104, 54);
    EXPECT_NE(screen.Pixels(), before);
    std::size_t k = 0;
    for (int y = 50; y < 54; ++y)
        for (int x = 100; x < 104; ++x) canvas.SetPixel(x, y, saved[k++]);
    EXPECT_EQ(screen.Pixels(), before);
    // A colour that was not read there paints the plain block.
    canvas.SetPixel(101, 51, clRed);
    EXPECT_EQ(screen.Pixels()[static_cast<std::size_t>(103) * 2 * kW + 203], clRed);
}

TEST(ScreenRendering, ANewSizeDrawsWhatShowsAgainAsIfDrawnAtThatSize) {
    Pictures pictures;
    auto draw = [&](Canvas& canvas) {
        canvas.Brush.Color = clBlack;
        canvas.Rectangle(0, 0, 800, 600);
        canvas.Draw(100, 50, pictures.Squares);
        velmor::testing::DrawHintLine(canvas);
        canvas.Brush.Color = clYellow;
        canvas.Ellipse(234, 46, 242, 54);
    };
    ScreenRendering resized(kW, kH);
    resized.Resize(2 * kW, 2 * kH);
    Canvas first;
    first.ShowOn(&resized);
    draw(first);
    resized.Resize(1300, 1001);

    ScreenRendering direct(kW, kH);
    direct.Resize(1300, 1001);
    Canvas second;
    second.ShowOn(&direct);
    draw(second);
    EXPECT_EQ(resized.Pixels(), direct.Pixels());
}

TEST(ScreenRendering, KeepsOnlyTheCallsThatStillShow) {
    Pictures pictures;
    ScreenRendering screen(kW, kH);
    screen.Resize(3 * kW, 3 * kH);
    Canvas canvas;
    canvas.ShowOn(&screen);
    // A board redrawn over and over, with a text and a pause's marks in between.
    for (int round = 0; round < 50; ++round) {
        for (int c = 0; c < 10; ++c) canvas.Draw(176 + 8 * c, 6, pictures.Squares);
        velmor::testing::DrawHintLine(canvas);
        for (int k = 0; k < 100; ++k) canvas.TextOut(660, 510, "*");
    }
    EXPECT_LE(screen.KeptCalls(), 12u);
    // Clearing the window leaves only the clearing.
    canvas.Rectangle(0, 0, 800, 600);
    EXPECT_EQ(screen.KeptCalls(), 1u);
}

TEST(ScreenRendering, ACopyOfTheCanvasDrawsNothingOnTheScreen) {
    ScreenRendering screen(kW, kH);
    screen.Resize(2 * kW, 2 * kH);
    Canvas canvas;
    canvas.ShowOn(&screen);
    Canvas scratch = canvas;
    scratch.Brush.Color = clRed;
    scratch.Rectangle(0, 0, 100, 100);
    EXPECT_EQ(screen.Pixels()[0], clBlack);
    EXPECT_EQ(screen.KeptCalls(), 0u);
}

}  // namespace
}  // namespace velmor::platform
