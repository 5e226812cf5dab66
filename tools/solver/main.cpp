// velmor-solve: solves the levels of a level file optimally and checks that they keep the limits.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "game/match.h"
#include "tools/solver/level_check.h"
#include "tools/solver/solutions_file.h"
#include "tools/solver/solver.h"

namespace {

using namespace velmor::tools;

void Usage() {
    std::cerr << "usage: velmor-solve [FILE] [--level N] [--check] [--astar] [--nodes N] [--threads N]\n"
                 "                    [--solutions OUT] [--against FILE] [--bound]\n"
                 "  FILE           the level file (default DAZODAR.TXT in the current directory)\n"
                 "  --level N      solve level N only\n"
                 "  --check        check every level's limits and solve all; exit 1 on any problem\n"
                 "  --astar        search with A* instead of IDA*\n"
                 "  --against FILE compare with stored solutions: each must win with its last move, in\n"
                 "                 exactly the optimal number of moves\n"
                 "  --bound        only print each level's lower bound at its start\n"
                 "  --nodes N      give up on a level after N nodes (default 50000000; 0 for no limit)\n"
                 "  --threads N    levels solved at the same time (default: one per core)\n"
                 "  --solutions OUT  write each level's optimal moves to OUT\n";
}

// What is wrong with a stored solution played on the level with the game's slide and match: a
// move that shifts no atom, a win before the last move, or no win at all. Empty when it wins with
// exactly its last move.
std::string ReplayProblem(const velmor::game::LevelLayout& level, const std::vector<velmor::game::Move>& moves) {
    velmor::game::GameState state = StateOfLevel(level);
    for (std::size_t m = 0; m < moves.size(); ++m) {
        if (velmor::game::MatchMolecule(state).Complete()) return "won after " + std::to_string(m) + " of its moves";
        if (!velmor::game::PlayMove(state, moves[m])) {
            return "move " + std::to_string(m + 1) + " (" + velmor::game::FormatMove(moves[m]) + ") shifts no atom";
        }
    }
    return velmor::game::MatchMolecule(state).Complete() ? "" : "not won by its " + std::to_string(moves.size()) + " moves";
}

bool ParseNumber(const char* text, unsigned long long& out) {
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    std::string path = "DAZODAR.TXT";
    std::string solutionsPath;
    std::string againstPath;
    int onlyLevel = 0;
    bool check = false;
    bool boundOnly = false;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    SolveOptions options;
    // A level that cannot be solved but has moves to make would keep IDA* busy for ages; the
    // default limit ends such a search after a minute or two with a clear message instead.
    options.NodeLimit = 50'000'000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        unsigned long long n = 0;
        const bool hasValue = i + 1 < argc;
        if (arg == "--check") {
            check = true;
        } else if (arg == "--against" && hasValue) {
            againstPath = argv[++i];
        } else if (arg == "--bound") {
            boundOnly = true;
        } else if (arg == "--astar") {
            options.AStar = true;
        } else if (arg == "--level" && hasValue && ParseNumber(argv[i + 1], n) && n >= 1 && n <= 255) {
            onlyLevel = static_cast<int>(n);
            ++i;
        } else if (arg == "--nodes" && hasValue && ParseNumber(argv[i + 1], n)) {
            options.NodeLimit = n;
            ++i;
        } else if (arg == "--threads" && hasValue && ParseNumber(argv[i + 1], n) && n >= 1 && n <= 64) {
            threads = static_cast<unsigned>(n);
            ++i;
        } else if (arg == "--solutions" && hasValue) {
            solutionsPath = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (!arg.empty() && arg[0] != '-') {
            path = arg;
        } else {
            std::cerr << "velmor-solve: unknown or incomplete option " << arg << "\n";
            Usage();
            return 2;
        }
    }

    const LevelFileContents file = ReadLevelFile(path);
    if (!file.Error.empty()) {
        std::cerr << "velmor-solve: " << file.Error << "\n";
        return 2;
    }
    const int levelCount = static_cast<int>(file.Levels.size());
    if (onlyLevel > levelCount) {
        std::cerr << "velmor-solve: " << path << ": there is no level " << onlyLevel << " (the file holds " << levelCount
                  << ")\n";
        return 2;
    }

    if (boundOnly) {
        // The search's lower bound at the start of each level, which the level design scripts
        // use to rate many candidate boards quickly.
        for (int n = 1; n <= levelCount; ++n) {
            if (onlyLevel != 0 && n != onlyLevel) continue;
            const velmor::game::LevelLayout& level = file.Levels[static_cast<std::size_t>(n - 1)];
            if (!CanSearch(level)) {
                std::printf("level %d: cannot be searched\n", n);
                continue;
            }
            std::printf("level %d: lower bound %d\n", n, BoundProbe(level).Of(StateOfLevel(level)));
        }
        return 0;
    }

    std::vector<std::string> failures;
    std::vector<int> toSolve;
    std::vector<std::vector<std::string>> levelProblems(static_cast<std::size_t>(levelCount));
    if (check) {
        for (const std::string& p : CheckLevelFile(file)) failures.push_back(path + ": " + p);
    }
    for (int n = 1; n <= levelCount; ++n) {
        if (onlyLevel != 0 && n != onlyLevel) continue;
        levelProblems[static_cast<std::size_t>(n - 1)] = CheckLevel(file.Levels[static_cast<std::size_t>(n - 1)]);
        for (const std::string& p : levelProblems[static_cast<std::size_t>(n - 1)]) {
            failures.push_back(path + ": level " + std::to_string(n) + ": " + p);
        }
        // A level whose walls do not hold its atoms cannot be searched safely.
        const bool searchable = CanSearch(file.Levels[static_cast<std::size_t>(n - 1)]);
        if (searchable) toSolve.push_back(n);
    }

    StoredSolutions stored;
    if (!againstPath.empty()) {
        stored = ReadSolutions(againstPath);
        failures.insert(failures.end(), stored.Problems.begin(), stored.Problems.end());
    }

    std::vector<SolveResult> results(static_cast<std::size_t>(levelCount));
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < toSolve.size(); i = next++) {
            const int n = toSolve[i];
            results[static_cast<std::size_t>(n - 1)] = SolveLevel(file.Levels[static_cast<std::size_t>(n - 1)], options);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::min<unsigned>(threads, static_cast<unsigned>(toSolve.size())); ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();

    std::ofstream solutions;
    if (!solutionsPath.empty()) {
        solutions.open(solutionsPath, std::ios::binary);
        if (!solutions) {
            std::cerr << "velmor-solve: cannot write " << solutionsPath << "\n";
            return 2;
        }
        solutions << "# The optimal solution of each level of " << path << ", found by velmor-solve.\n"
                  << "# level, number of moves, then the moves: r<row>c<column><U|D|L|R>.\n";
    }
    double totalSeconds = 0.0;
    unsigned long long totalNodes = 0;
    for (int n : toSolve) {
        const SolveResult& r = results[static_cast<std::size_t>(n - 1)];
        totalSeconds += r.Seconds;
        totalNodes += r.Nodes;
        std::printf("level %d: ", n);
        if (r.Status == SolveStatus::Solved) {
            std::printf("%zu moves, %llu nodes, %.3f s\n ", r.Moves.size(), static_cast<unsigned long long>(r.Nodes), r.Seconds);
            for (const velmor::game::Move& m : r.Moves) std::printf(" %s", velmor::game::FormatMove(m).c_str());
            std::printf("\n");
            if (solutions.is_open()) {
                solutions << SolutionLine(n, r.Moves) << "\n";
            }
            if (check && r.Moves.empty()) failures.push_back(path + ": level " + std::to_string(n) + ": already solved at the start");
        } else if (r.Status == SolveStatus::Unsolvable) {
            std::printf("unsolvable, %llu nodes, %.3f s\n", static_cast<unsigned long long>(r.Nodes), r.Seconds);
            if (check) failures.push_back(path + ": level " + std::to_string(n) + ": unsolvable");
        } else {
            std::printf("gave up at a lower bound of %d moves, %llu nodes, %.3f s\n", r.LowerBound,
                        static_cast<unsigned long long>(r.Nodes), r.Seconds);
            if (check) failures.push_back(path + ": level " + std::to_string(n) + ": not solved within the limits");
        }
        if (!againstPath.empty()) {
            const std::string where = againstPath + ": level " + std::to_string(n) + ": ";
            const auto it = stored.Moves.find(n);
            if (it == stored.Moves.end()) {
                failures.push_back(where + "no solution stored");
                continue;
            }
            const std::string replay = ReplayProblem(file.Levels[static_cast<std::size_t>(n - 1)], it->second);
            if (!replay.empty()) failures.push_back(where + replay);
            if (r.Status == SolveStatus::Solved && it->second.size() != r.Moves.size()) {
                failures.push_back(where + "the stored solution takes " + std::to_string(it->second.size()) +
                                   " moves, the optimum is " + std::to_string(r.Moves.size()));
            }
        }
    }
    if (toSolve.size() > 1) {
        std::printf("total: %zu levels, %llu nodes, %.3f s of search, %.0f nodes per second\n", toSolve.size(), totalNodes,
                    totalSeconds, totalSeconds > 0 ? static_cast<double>(totalNodes) / totalSeconds : 0.0);
    }
    for (const std::string& f : failures) std::cerr << "velmor-solve: " << f << "\n";
    if (!failures.empty()) return 1;
    if (check) std::printf("all levels keep the limits and are solved\n");
    return 0;
}
