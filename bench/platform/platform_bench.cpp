// Speed of the drawing calls the game makes most: text, sprites, rectangles and one frame's composition.
#include <benchmark/benchmark.h>

#include "platform/canvas.h"
#include "platform/edit_box.h"
#include "platform/form.h"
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

}  // namespace
}  // namespace velmor::platform
