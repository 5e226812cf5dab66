// Speed of the drawing calls the game makes most: text, sprites, rectangles, one frame's composition and its enlargement.
#include <benchmark/benchmark.h>

#include "platform/canvas.h"
#include "platform/edit_box.h"
#include "platform/form.h"
#include "platform/picture_scaler.h"
#include "platform/window_scale.h"
#include "tests/platform/fake_application.h"
#include "tests/platform/log_form.h"

namespace velmor::platform {
namespace {

Canvas PanelCanvas() {
    Canvas canvas;
    canvas.Font.Name = "Arial";
    canvas.Font.Size = 18;
    canvas.Font.Bold = true;
    canvas.Font.Color = clBlack;
    canvas.Brush.Color = clLime;
    canvas.Pen.Color = clBlack;
    return canvas;
}

void BM_TextOutShort(benchmark::State& state) {
    Canvas canvas = PanelCanvas();
    for (auto _ : state) {
        canvas.TextOut(8, 88, " Step: ");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextOutShort);

// The animation pause draws one star again and again.
void BM_TextOutStar(benchmark::State& state) {
    Canvas canvas = PanelCanvas();
    for (auto _ : state) {
        canvas.TextOut(5, 5, "*");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextOutStar);

void BM_DrawSprite36(benchmark::State& state) {
    Canvas canvas;
    std::vector<TColor> pixels(36 * 36);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<TColor>(i * 2654435761u) & 0xFFFFFF;
    const Bitmap sprite(36, 36, std::move(pixels));
    for (auto _ : state) {
        canvas.Draw(212, 42, sprite);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawSprite36);

void BM_Rectangle(benchmark::State& state) {
    Canvas canvas = PanelCanvas();
    canvas.Pen.Color = clWhite;
    canvas.Brush.Color = clBlack;
    for (auto _ : state) {
        canvas.Rectangle(92, 228, 158, 255);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Rectangle);

void BM_ClearWindow(benchmark::State& state) {
    Canvas canvas = PanelCanvas();
    canvas.Brush.Color = clBlack;
    for (auto _ : state) {
        canvas.Rectangle(0, 0, 800, 600);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearWindow);

void BM_CursorMarker(benchmark::State& state) {
    Canvas canvas = PanelCanvas();
    for (auto _ : state) {
        canvas.Ellipse(234, 46, 242, 54);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CursorMarker);

// One frame as the backends put it on screen: the canvas with the name box above it.
void BM_ComposeScreen(benchmark::State& state) {
    testing::FakeApplication app;
    Form form(app);
    EditBox box(form);
    testing::MakeNameBox(box);
    form.AddControl(box);
    form.FocusFirstControl();
    for (auto _ : state) {
        std::vector<TColor> screen = form.ComposeScreen();
        benchmark::DoNotOptimize(screen.data());
    }
}
BENCHMARK(BM_ComposeScreen);

// The frame enlarged for a window of the size given: a whole factor by blocks, a size between by
// blending the blocks' edges. A picture of flat areas and fine detail, as the game's.
void BM_EnlargePicture(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(Canvas::kWidth * Canvas::kHeight));
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = (i / 7) % 3 == 0 ? 0x00FFFFFFu : 0x00203040u;
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const PictureRect rect = FitPicture(Canvas::kWidth, Canvas::kHeight, width, height);
    PictureScaler scaler;
    for (auto _ : state) {
        scaler.Draw(picture.data(), Canvas::kWidth, Canvas::kHeight, window.data(), width, width, height, rect);
        benchmark::DoNotOptimize(window.data());
    }
}
// 1, 1.5 and 2 times; full HD less a panel (1.88 times); full HD maximised (2.03 times, with
// black bands left and right).
BENCHMARK(BM_EnlargePicture)
    ->Args({692, 533})
    ->Args({1038, 800})
    ->Args({1384, 1066})
    ->Args({1298, 1000})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor::platform
