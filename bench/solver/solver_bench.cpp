// Solver speed: all shipped levels solved optimally on every core, and single levels per mode.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tools/solver/level_check.h"
#include "tools/solver/solver.h"

namespace {

using namespace velmor::tools;

const LevelFileContents& ShippedLevels() {
    static const LevelFileContents file = ReadLevelFile(VELMOR_LEVEL_FILE);
    return file;
}

// Every level, solved by one worker per core; reports nodes per second of search.
void BM_SolveAllLevels(benchmark::State& state) {
    const auto& file = ShippedLevels();
    if (!file.Error.empty()) {
        state.SkipWithError(file.Error.c_str());
        return;
    }
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    std::uint64_t nodes = 0;
    double searchSeconds = 0.0;
    for (auto _ : state) {
        std::vector<SolveResult> results(file.Levels.size());
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i = next++; i < file.Levels.size(); i = next++) results[i] = SolveLevel(file.Levels[i]);
        };
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < workers; ++t) pool.emplace_back(work);
        work();
        for (auto& t : pool) t.join();
        for (const SolveResult& r : results) {
            if (r.Status != SolveStatus::Solved) state.SkipWithError("a level was not solved");
            nodes += r.Nodes;
            searchSeconds += r.Seconds;
        }
    }
    state.counters["levels"] = static_cast<double>(file.Levels.size());
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
    state.counters["nodes_per_core_second"] = searchSeconds > 0 ? static_cast<double>(nodes) / searchSeconds : 0.0;
}
BENCHMARK(BM_SolveAllLevels)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// One level at a time, IDA* (argument 0) against A* (argument 1).
void BM_SolveLevel(benchmark::State& state) {
    const auto& file = ShippedLevels();
    const std::size_t index = static_cast<std::size_t>(state.range(0)) - 1;
    if (!file.Error.empty() || index >= file.Levels.size()) {
        state.SkipWithError("level not available");
        return;
    }
    SolveOptions options;
    options.AStar = state.range(1) != 0;
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        const SolveResult r = SolveLevel(file.Levels[index], options);
        benchmark::DoNotOptimize(r.Moves.data());
        nodes += r.Nodes;
    }
    state.counters["nodes_per_second"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.SetLabel(options.AStar ? "A*" : "IDA*");
}
BENCHMARK(BM_SolveLevel)->ArgsProduct({{10, 23, 27}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
