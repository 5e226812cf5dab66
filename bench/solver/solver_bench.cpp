// Solver speed: all shipped levels proven on every core, the search speed on the large molecules
// with and without pair tables and on the levels rated by their bound, the game's own slide in the search against the packed board's,
// and A*.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "solver/solutions_file.h"
#include "solver/solver.h"
#include "tools/solver/level_check.h"

namespace {

using namespace velmor::solver;
using velmor::tools::LevelFileContents;
using velmor::tools::ReadLevelFile;

const LevelFileContents& ShippedLevels() {
    static const LevelFileContents file = ReadLevelFile(VELMOR_LEVEL_FILE);
    return file;
}

// The processor time of the calling thread: the machine is shared, so the wall clock would
// count other programs' time as the solver's.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

int AtomCount(const velmor::game::LevelLayout& level) {
    int atoms = 0;
    for (const std::string& row : level.BoardLines) {
        for (char code : row) atoms += code != '0' && code != '1' ? 1 : 0;
    }
    return atoms;
}

// Whether a level is rated by a stored lower bound, being too long to prove within the check's
// limit; such levels are only searched up to that limit.
bool RatedByBound(std::size_t index) {
    static const StoredSolutions stored = ReadSolutions(VELMOR_SOLUTIONS_FILE);
    return stored.Bounds.count(static_cast<int>(index + 1)) != 0;
}

// The positions searched here on a level rated by its bound: a tenth of the check's limit, so
// that a run takes seconds rather than minutes.
constexpr std::uint64_t kRatedNodeLimit = 5'000'000;

// The proven levels whose molecules have twelve atoms or more.
std::vector<std::size_t> LargeMolecules() {
    std::vector<std::size_t> large;
    const auto& file = ShippedLevels();
    for (std::size_t i = 0; i < file.Levels.size(); ++i) {
        if (AtomCount(file.Levels[i]) >= 12 && !RatedByBound(i)) large.push_back(i);
    }
    return large;
}

// Every level, solved by one worker per core (a level rated by its bound searched up to
// kRatedNodeLimit); positions searched per second of processor time on each core.
void BM_SolveAllLevels(benchmark::State& state) {
    const auto& file = ShippedLevels();
    if (!file.Error.empty()) {
        state.SkipWithError(file.Error.c_str());
        return;
    }
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    std::uint64_t nodes = 0;
    std::atomic<double> cpuSeconds{0.0};
    for (auto _ : state) {
        std::vector<SolveResult> results(file.Levels.size());
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            const double begin = ThreadSeconds();
            for (std::size_t i = next++; i < file.Levels.size(); i = next++) {
                SolveOptions options;
                if (RatedByBound(i)) options.NodeLimit = kRatedNodeLimit;
                results[i] = SolveLevel(file.Levels[i], options);
            }
            const double spent = ThreadSeconds() - begin;
            double seen = cpuSeconds.load();
            while (!cpuSeconds.compare_exchange_weak(seen, seen + spent)) {
            }
        };
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < workers; ++t) pool.emplace_back(work);
        work();
        for (auto& t : pool) t.join();
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (results[i].Status != SolveStatus::Solved && !RatedByBound(i))
                state.SkipWithError("a level was not solved");
            nodes += results[i].Nodes;
        }
    }
    state.counters["levels"] = static_cast<double>(file.Levels.size());
    state.counters["positions"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
    state.counters["positions_per_core_second"] = cpuSeconds > 0 ? static_cast<double>(nodes) / cpuSeconds : 0.0;
}
BENCHMARK(BM_SolveAllLevels)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The most positions a level is searched for without the pair tables: the whole check's limit.
constexpr std::uint64_t kNoPairNodeLimit = 50'000'000;

// Proves the large molecules one after the other on this thread; returns the processor time
// and adds the positions searched to `nodes`.
double SolveLarge(benchmark::State& state, const SolveOptions& options, std::uint64_t& nodes) {
    const auto& file = ShippedLevels();
    double cpu = 0.0;
    for (std::size_t i : LargeMolecules()) {
        const double begin = ThreadSeconds();
        const SolveResult r = SolveLevel(file.Levels[i], options);
        cpu += ThreadSeconds() - begin;
        // A search given up on at its limit still counts: it measures the speed all the same.
        if (r.Status != SolveStatus::Solved && options.NodeLimit == 0) state.SkipWithError("a level was not solved");
        nodes += r.Nodes;
    }
    return cpu;
}

// The large molecules one after the other on one core: positions searched per second of
// processor time, with the pair tables (argument 1) and without (0). The least of five runs
// counts, since a shared machine's other load slows single runs by a quarter and more.
void BM_LargeMolecules(benchmark::State& state) {
    if (!ShippedLevels().Error.empty() || LargeMolecules().empty()) {
        state.SkipWithError("no level with a large molecule");
        return;
    }
    SolveOptions options;
    options.PairTables = state.range(0) != 0;
    // Without the pair tables the proofs of the levels with many detours take hours, so each
    // level is searched up to the whole check's limit of positions.
    if (!options.PairTables) options.NodeLimit = kNoPairNodeLimit;
    std::uint64_t nodes = 0;
    double least = 0.0;
    for (auto _ : state) {
        for (int run = 0; run < 5; ++run) {
            nodes = 0;
            const double cpu = SolveLarge(state, options, nodes);
            least = run == 0 ? cpu : std::min(least, cpu);
        }
    }
    state.counters["levels"] = static_cast<double>(LargeMolecules().size());
    state.counters["positions"] = static_cast<double>(nodes);
    state.counters["cpu_seconds"] = least;
    state.counters["positions_per_cpu_second"] = least > 0 ? static_cast<double>(nodes) / least : 0.0;
    state.SetLabel(options.PairTables ? "pair tables" : "no pair tables");
}
BENCHMARK(BM_LargeMolecules)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The cost of the game's own slide in the search against the packed board's masks: the large
// molecules proven with each in turn, five times, the least time of each counting. Alternating
// keeps the machine's other load from favouring one of them.
void BM_SlideInSearch(benchmark::State& state) {
    if (!ShippedLevels().Error.empty() || LargeMolecules().empty()) {
        state.SkipWithError("no level with a large molecule");
        return;
    }
    SolveOptions packed;
    SolveOptions shared;
    shared.GameSlide = true;
    double packedLeast = 0.0;
    double sharedLeast = 0.0;
    for (auto _ : state) {
        for (int run = 0; run < 5; ++run) {
            std::uint64_t packedNodes = 0, sharedNodes = 0;
            const double a = SolveLarge(state, packed, packedNodes);
            const double b = SolveLarge(state, shared, sharedNodes);
            if (packedNodes != sharedNodes) state.SkipWithError("the two slides searched differently");
            packedLeast = run == 0 ? a : std::min(packedLeast, a);
            sharedLeast = run == 0 ? b : std::min(sharedLeast, b);
        }
    }
    state.counters["packed_cpu_seconds"] = packedLeast;
    state.counters["game_slide_cpu_seconds"] = sharedLeast;
    state.counters["game_slide_extra_percent"] = packedLeast > 0 ? 100.0 * (sharedLeast / packedLeast - 1.0) : 0.0;
}
BENCHMARK(BM_SlideInSearch)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// One small level at a time, IDA* (argument 1 = 0) against A* (1).
void BM_SolveLevel(benchmark::State& state) {
    const auto& file = ShippedLevels();
    const std::size_t index = (state.range(0)) - 1;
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
    state.counters["positions_per_second"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.SetLabel(options.AStar ? "A*" : "IDA*");
}
BENCHMARK(BM_SolveLevel)->ArgsProduct({{2, 6, 10}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
