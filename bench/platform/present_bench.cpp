// The cost of putting one frame on screen in the real window at the size it opens at
// (VELMOR_SCALE): composing the form's picture, copying the drawing made at the window's pixels
// (or, for the peer, enlarging the form's picture) into the window's own surface and handing
// that to the display server, with the server's processor time for it when
// VELMOR_SERVER_PID names the server. It needs a display; bench/present_time.sh runs it under
// Xvfb at several sizes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/form.h"
#include "platform/sdl/sdl_application.h"
#include "platform/window_scale.h"

namespace velmor::platform {
namespace {

SdlApplication* benchApp = nullptr;
Form* benchForm = nullptr;

// The processor time, in milliseconds, that the process VELMOR_SERVER_PID (the display server)
// has used, all its threads together; 0 when the variable is not set.
double ServerCpuMs() {
    const char* pid = std::getenv("VELMOR_SERVER_PID");
    if (pid == nullptr) {
        return 0.0;
    }
    double total = 0.0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        double ns = 0.0;
        if (stat >> ns) total += ns / 1.0e6;
    }
    return total;
}

// Each frame the program draws something new first (outside the timing), as the game does before
// it presents: `part` of the picture, in the client's pixels.
void PresentAfterDrawing(benchmark::State& state, const PictureRect& part) {
    const double serverBefore = ServerCpuMs();
    bool blue = false;
    for (auto _ : state) {
        state.PauseTiming();
        blue = !blue;
        benchForm->Canvas.Brush.Color = blue ? clBlue : clNavy;
        benchForm->Canvas.Pen.Color = benchForm->Canvas.Brush.Color;
        benchForm->Canvas.Rectangle(part.Left, part.Top, part.Left + part.Width, part.Top + part.Height);
        state.ResumeTiming();
        benchApp->Present(*benchForm);
    }
    // The server's share of each presentation: on an idle machine the frame's time is the
    // program's processor time and this together, as the program waits for the server.
    state.counters["server_cpu_ms"] =
        benchmark::Counter(ServerCpuMs() - serverBefore, benchmark::Counter::kAvgIterations);
    const char* setting = std::getenv("VELMOR_SCALE");
    const double scale = ParseWindowScale(setting != nullptr ? setting : "").value_or(0.0);
    const Size size = ScaledSize(Canvas::kWidth, Canvas::kHeight, scale);
    state.SetLabel(std::to_string(size.Width) + " x " + std::to_string(size.Height));
}

// Every pixel of the picture changed, as when a level starts: the whole rendering copied in and
// handed to the server.
void BM_PresentFrame(benchmark::State& state) {
    PresentAfterDrawing(state, PictureRect{0, 0, Canvas::kWidth, Canvas::kHeight});
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One cell of the board changed, as in each picture of a slide or a move of the cursor: only
// that part copied in and handed on.
void BM_PresentSlideFrame(benchmark::State& state) { PresentAfterDrawing(state, PictureRect{248, 42, 36, 36}); }
BENCHMARK(BM_PresentSlideFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with the screen's own rendering off, as with --classic: the form's picture
// enlarged into the window instead of the drawing made at the window's pixels copied in.
void BM_PresentFrameEnlarged(benchmark::State& state) {
    ScreenRendering& rendering = benchForm->Rendering;
    const int width = rendering.Width();
    const int height = rendering.Height();
    const bool swap = rendering.SwapsRedAndBlue();
    rendering.Resize(0, 0);
    PresentAfterDrawing(state, PictureRect{0, 0, Canvas::kWidth, Canvas::kHeight});
    // Drawn again from what it kept, for the runs that follow.
    rendering.Resize(width, height, swap);
}
BENCHMARK(BM_PresentFrameEnlarged)->Unit(benchmark::kMillisecond)->UseRealTime();

// A picture with text, edges and flat areas, as the game's, drawn at the window's pixels as well;
// the benchmarks run from the first repaint, once the window shows, and the program then ends.
class BenchForm : public Form {
public:
    using Form::Form;
    void FormCreate() override {
        Canvas.Brush.Color = clBlue;
        Canvas.Rectangle(176, 6, 680, 520);
        Canvas.Font.Name = "Arial";
        Canvas.Font.Size = 18;
        Canvas.Brush.Color = clLime;
        for (int y = 10; y < 500; y += 40) Canvas.TextOut(8, y, " Step: 123 ");
    }
    void FormPaint() override {
        if (ran_) return;
        ran_ = true;
        benchmark::RunSpecifiedBenchmarks();
        App().Terminate();
    }

private:
    bool ran_ = false;
};

}  // namespace
}  // namespace velmor::platform

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    velmor::platform::SdlApplication app;
    velmor::platform::BenchForm form(app);
    velmor::platform::benchApp = &app;
    velmor::platform::benchForm = &form;
    app.Run(form);
    benchmark::Shutdown();
    return 0;
}
