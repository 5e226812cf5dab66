// Hint speed: positions taken along random play of every shipped level, half of them on the
// stored optimal solution and half off every optimal path, each given a hint with a budget of
// five seconds; the share proven within one second and within five. One hint is computed at a
// time, on as many threads as the benchmark's argument says (the game's hint uses
// DefaultHintThreads()). VELMOR_HINT_LEVELS=FIRST-LAST measures only those levels, for trying
// a change quickly; the figure is that of every level.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "game/level_file.h"
#include "game/slide.h"
#include "solver/hint.h"
#include "solver/hint_wire.h"
#include "solver/solutions_file.h"
#include "solver/solver.h"

namespace {

using namespace velmor;
using namespace velmor::solver;

double ProcessorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

constexpr int kOnPathPerLevel = 12;
constexpr int kOffPathPerLevel = 12;
constexpr double kBudgetSeconds = 5.0;

struct Sample {
    int Level;
    bool OnPath;
    game::GameState Position;
    int MovesMade;  // along the random play that reached it
};

// The least number of moves from the level's start to a position: each move shifts one atom, so
// at least the atoms of each kind that stand on none of the cells where that kind starts.
int MovesFromStartAtLeast(const game::GameState& start, const game::GameState& position) {
    std::map<std::uint8_t, std::vector<int>> startCells;
    for (int r = 1; r <= start.BoardRows; ++r) {
        for (int c = 1; c <= start.BoardWidth; ++c) {
            const std::uint8_t code = game::BoardCell(start, r, c);
            if (game::IsAtom(code)) startCells[code].push_back(r * 16 + c);
        }
    }
    int moved = 0;
    for (int r = 1; r <= position.BoardRows; ++r) {
        for (int c = 1; c <= position.BoardWidth; ++c) {
            const std::uint8_t code = game::BoardCell(position, r, c);
            if (!game::IsAtom(code)) continue;
            const auto& cells = startCells[code];
            if (std::find(cells.begin(), cells.end(), r * 16 + c) == cells.end()) ++moved;
        }
    }
    return moved;
}

const char* StatusName(HintStatus status) {
    switch (status) {
        case HintStatus::Proven: return "proven";
        case HintStatus::NoWay: return "no way, proven";
        default: return "not proven";
    }
}

struct Measured {
    Sample Where;
    Hint Answer;
    double ProcessorSeconds;
};

// The candidates of one level: positions along its stored solution (on an optimal path), and
// positions a few random moves astray from it, which are kept as off every optimal path when
// the moves they still need (proven by their hint) plus the moves that reach them from the start
// (at least) exceed the level's optimum.
std::vector<Measured> MeasureLevel(int level, const game::LevelLayout& layout, const std::vector<game::Move>& solution,
                                   int threads, std::mt19937& rng) {
    // The game's hints know each shipped level's stored optimal solution, as the engine here.
    HintEngine engine(layout, solution);
    const game::GameState start = StateOfLevel(layout);
    const int optimum = static_cast<int>(solution.size());
    std::vector<Measured> kept;
    const auto measure = [&](const Sample& sample) {
        const double begin = ProcessorSeconds();
        Hint hint = engine.For(sample.Position, {.Seconds = kBudgetSeconds, .Threads = threads});
        return Measured{sample, std::move(hint), ProcessorSeconds() - begin};
    };
    for (int i = 0; i < kOnPathPerLevel; ++i) {
        const int played = optimum * i / kOnPathPerLevel;
        game::GameState position = start;
        for (int m = 0; m < played; ++m) game::PlayMove(position, solution[m]);
        kept.push_back(measure({level, true, position, played}));
    }
    int off = 0;
    for (int tries = 0; off < kOffPathPerLevel && tries < 20 * kOffPathPerLevel; ++tries) {
        const int played = static_cast<int>(rng() % static_cast<unsigned>(optimum));
        game::GameState position = start;
        for (int m = 0; m < played; ++m) game::PlayMove(position, solution[m]);
        const int astray = 1 + static_cast<int>(rng() % 3);
        for (int m = 0; m < astray; ++m) {
            const std::vector<game::Move> moves = LegalMoves(position);
            game::PlayMove(position, moves[rng() % moves.size()]);
        }
        Measured result = measure({level, false, position, played + astray});
        const int needed = result.Answer.Moves;  // a lower bound when not proven
        const bool noWay = result.Answer.Status == HintStatus::NoWay;
        if (!noWay && MovesFromStartAtLeast(start, position) + needed <= optimum) continue;
        kept.push_back(std::move(result));
        ++off;
    }
    return kept;
}

// With VELMOR_HINT_POSITIONS naming a file, the positions measured are written there as a JSON
// array, each with its level, whether it is on an optimal path, the hint's question in bytes (as
// the page's hint worker reads it, with this budget) and what this run found: the page's
// measurement (bench/web/hint_times.mjs) asks the page the same questions.
void WritePositions(const char* path, const std::vector<game::LevelLayout>& levels, const std::vector<Measured>& all) {
    std::ofstream out(path, std::ios::binary);
    out << "[";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Measured& m = all[i];
        const bool proven = m.Answer.Status == HintStatus::Proven || m.Answer.Status == HintStatus::NoWay;
        out << (i == 0 ? "\n" : ",\n") << "{\"level\":" << m.Where.Level
            << ",\"onPath\":" << (m.Where.OnPath ? "true" : "false") << ",\"proven\":" << (proven ? "true" : "false")
            << ",\"seconds\":" << m.Answer.Seconds << ",\"question\":[";
        // Asked as the page's game asks: the page shows no par, so its hints know no stored
        // solution and search every position, also those on the solution.
        const std::string question =
            FormatHintQuestion(levels[m.Where.Level - 1], m.Where.Position, {.Seconds = kBudgetSeconds});
        for (std::size_t b = 0; b < question.size(); ++b) {
            out << (b == 0 ? "" : ",") << static_cast<int>(static_cast<unsigned char>(question[b]));
        }
        out << "]}";
    }
    out << "\n]\n";
    if (!out) std::fprintf(stderr, "hint bench: %s could not be written\n", path);
}

void BM_HintsAlongRandomPlay(benchmark::State& state) {
    const std::vector<game::LevelLayout> levels = game::ParseLevelLines(game::ReadTextLines(VELMOR_LEVEL_FILE));
    const StoredSolutions stored = ReadSolutions(VELMOR_SOLUTIONS_FILE);
    const int threads = static_cast<int>(state.range(0));
    int first = 1, last = static_cast<int>(levels.size());
    if (const char* only = std::getenv("VELMOR_HINT_LEVELS")) std::sscanf(only, "%d-%d", &first, &last);
    for (auto _ : state) {
        std::vector<Measured> all;
        for (int i = std::max(first, 1) - 1; i < std::min(last, static_cast<int>(levels.size())); ++i) {
            std::mt19937 rng(static_cast<unsigned>(2900 + i));
            std::vector<Measured> level = MeasureLevel(i + 1, levels[i], stored.Moves.at(i + 1), threads, rng);
            all.insert(all.end(), level.begin(), level.end());
        }
        if (const char* path = std::getenv("VELMOR_HINT_POSITIONS")) WritePositions(path, levels, all);
        int onPath = 0, proven1 = 0, proven5 = 0, offProven1 = 0, offProven5 = 0;
        double worst = 0.0;
        const Measured* slowest = nullptr;
        for (const Measured& m : all) {
            onPath += m.Where.OnPath ? 1 : 0;
            const bool proven = m.Answer.Status == HintStatus::Proven || m.Answer.Status == HintStatus::NoWay;
            if (proven && m.Answer.Seconds <= 1.0) ++proven1;
            if (proven && m.Answer.Seconds <= kBudgetSeconds) ++proven5;
            if (!m.Where.OnPath && proven && m.Answer.Seconds <= 1.0) ++offProven1;
            if (!m.Where.OnPath && proven && m.Answer.Seconds <= kBudgetSeconds) ++offProven5;
            if (m.Answer.Seconds > worst) {
                worst = m.Answer.Seconds;
                slowest = &m;
            }
        }
        const double n = static_cast<double>(all.size());
        state.counters["positions"] = n;
        state.counters["on_path"] = onPath;
        state.counters["proven_within_1s"] = proven1 / n;
        state.counters["proven_within_5s"] = proven5 / n;
        state.counters["slowest_s"] = worst;
        // The positions off every optimal path alone, which the stored solution does not answer.
        const double off = n - onPath;
        state.counters["off_path_proven_within_1s"] = offProven1 / off;
        state.counters["off_path_proven_within_5s"] = offProven5 / off;
        if (slowest != nullptr) {
            std::fprintf(stderr, "slowest hint: level %d, %s, %d moves made, %.2f s (%.2f s of processor time), %s\n",
                         slowest->Where.Level, slowest->Where.OnPath ? "on the path" : "off every path",
                         slowest->Where.MovesMade, slowest->Answer.Seconds, slowest->ProcessorSeconds,
                         StatusName(slowest->Answer.Status));
        }
        for (const Measured& m : all) {
            if (m.Answer.Seconds > 1.0) {
                std::fprintf(stderr, "over 1 s: level %d, %s, %d moves made, %.2f s, %llu positions, %s\n",
                             m.Where.Level, m.Where.OnPath ? "on" : "off", m.Where.MovesMade, m.Answer.Seconds,
                             static_cast<unsigned long long>(m.Answer.Positions), StatusName(m.Answer.Status));
            }
        }
    }
}
// The argument is the number of threads of each hint: four, as the game's hint on a machine with
// four cores or more.
BENCHMARK(BM_HintsAlongRandomPlay)->Arg(4)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
