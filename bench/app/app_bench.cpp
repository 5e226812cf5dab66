// Benchmarks of the game window: a full redraw of a 14 x 14 board with its panel, a five-cell
// slide with the animation pause at the length this machine's drawing gives it, and the showing of
// the high-score panel while another program holds the score file's lock.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/game_form.h"
#include "platform/headless/headless_application.h"
#include "scores/score_file.h"
#include "tests/app/game_dir.h"

namespace velmor::app {
namespace {

using testing::GameDir;

// A 14 x 14 level whose inside is a mix of atoms and floor, so that every sprite drawn differs
// from its neighbour, and a free row 2 where "H" slides five cells to the right.
std::vector<std::string> LevelLines() {
    std::vector<std::string> lines = {"*", "11111111111111", "1H000001111111"};
    const std::string kinds = "CONHSF0000";
    for (int r = 3; r <= 13; ++r) {
        std::string row = "1";
        for (int c = 2; c <= 13; ++c) row += kinds[static_cast<std::size_t>(r * 7 + c * 3) % kinds.size()];
        lines.push_back(row + "1");
    }
    lines.push_back("11111111111111");
    lines.push_back("+");
    lines.push_back("HH");
    return lines;
}

void BM_DrawBoard14x14WithPanel(benchmark::State& state) {
    GameDir dir;
    GameDir::WriteLevels(LevelLines());
    platform::HeadlessApplication app;
    TGameForm form(app);
    app.Run(form);
    if (form.State.BoardRows != 14 || form.State.BoardWidth != 14) {
        state.SkipWithError("the 14 x 14 level did not load");
        return;
    }
    for (auto _ : state) {
        form.DrawBoard();
        benchmark::DoNotOptimize(form.Canvas.Pixels().data());
    }
}
BENCHMARK(BM_DrawBoard14x14WithPanel)->Unit(benchmark::kMicrosecond);

void BM_SlideFiveCells(benchmark::State& state) {
    GameDir dir;
    GameDir::WriteLevels(LevelLines());
    platform::HeadlessApplication app;
    // The pause's drawing is timed for real, as the real window times it at startup.
    app.SetDrawingTimeMs(std::nullopt);
    TGameForm form(app);
    app.Run(form);
    app.Key(game::kKeyEnter);  // leaves the name box
    app.Key(game::kKeyEnter);  // picks up "H" at (2, 2)
    const game::GameState start = form.State;
    for (auto _ : state) {
        app.KeyDown(game::kKeyRight);
        state.PauseTiming();
        if (form.State.CursorCol != 7) {
            state.SkipWithError("the slide did not run five cells");
            break;
        }
        app.KeyUp(game::kKeyRight);
        form.State = start;
        form.DrawBoard();
        state.ResumeTiming();
    }
    state.counters["DelayCount"] = form.State.DelayCount;
    // The time of one cell of the slide: six pauses and one board redraw.
    state.counters["per_cell"] = benchmark::Counter(static_cast<double>(state.iterations()) * 5,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SlideFiveCells)->Unit(benchmark::kMillisecond)->Iterations(10);

// What one showing of the high-score panel costs the window, drawing and saving included, while
// another program holds the score file's lock (held: 1) and while nobody does (held: 0). The
// first showing waits for the lock up to the save's patience; the repaints after it, while the
// retry waits, do not wait at all.
void BM_ShowScores(benchmark::State& state) {
    const bool held = state.range(0) != 0;
    const bool first = state.range(1) != 0;
    GameDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        platform::HeadlessApplication app;
        TGameForm form(app);
        app.Run(form);
        form.ShowScores();  // makes the file, whose lock another program then holds
        const int lock = ::open(scores::kScoreFileName, O_RDONLY | O_CLOEXEC);
        if (held) ::flock(lock, LOCK_EX);
        if (!first) form.ShowScores();
        state.ResumeTiming();
        form.ShowScores();
        state.PauseTiming();
        ::close(lock);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowScores)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"held", "first"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace velmor::app

BENCHMARK_MAIN();
