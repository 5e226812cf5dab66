// velmor-solve: solves the levels of a level file optimally and checks that they keep the limits.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/solver/level_check.h"
#include "tools/solver/solutions_file.h"
#include "tools/solver/solver.h"

namespace {

using namespace velmor::tools;

void Usage() {
    std::cerr << "usage: velmor-solve [FILE] [--level N] [--check] [--astar] [--weight W] [--nodes N] [--threads N]\n"
                 "                    [--solutions OUT] [--against FILE] [--bound]\n"
                 "  FILE           the level file (default DAZODAR.TXT in the current directory)\n"
                 "  --level N      solve level N only\n"
                 "  --check        check every level's limits and solve all; exit 1 on any problem\n"
                 "  --astar        search with A* instead of IDA*\n"
                 "  --weight W     weighted A* (W from 1 to 8): a solution found quickly, not proven shortest\n"
                 "  --against FILE compare with stored solutions: each must win with its last move, in\n"
                 "                 exactly the optimal number of moves; a level stored with a lower bound\n"
                 "                 instead must not be solved, and the search must prove that bound\n"
                 "  --bound        only print each level's lower bound at its start\n"
                 "  --nodes N      give up on a level after N nodes (default 50000000; 0 for no limit)\n"
                 "  --threads N    levels solved at the same time (default: one per core)\n"
                 "  --solutions OUT  write each level's optimal moves to OUT\n";
}

bool ParseNumber(const char* text, unsigned long long& out) {
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return end != text && *end == '\0';
}

}  // namespace

bool ParseWeight(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 1.0 && out <= 8.0;
}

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
        } else if (arg == "--weight" && hasValue && ParseWeight(argv[i + 1], options.Weight)) {
            ++i;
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

    if ((check || !againstPath.empty()) && options.Weight > 1.0) {
        std::cerr << "velmor-solve: --check and --against compare with proven optima and cannot use --weight\n";
        return 2;
    }

    const LevelFileContents file = ReadLevelFile(path);
    if (!file.Error.empty()) {
        std::cerr << "velmor-solve: " << file.Error << "\n";
        return 2;
    }
    const int levelCount = static_cast<int>(file.Levels.size());
    if (onlyLevel > levelCount) {
        std::cerr << "velmor-solve: " << path << ": there is no level " << onlyLevel << " (the file holds "
                  << levelCount << ")\n";
        return 2;
    }

    if (boundOnly) {
        // The search's lower bound at the start of each level, which the level design scripts
        // use to rate many candidate boards quickly. The bound's tables depend only on the walls
        // and the molecule, so levels that differ from the one before only in where the atoms
        // stand are rated with the same tables.
        std::unique_ptr<BoundProbe> probe;
        std::vector<std::string> probeWalls, probeMolecule;
        for (int n = 1; n <= levelCount; ++n) {
            if (onlyLevel != 0 && n != onlyLevel) continue;
            const velmor::game::LevelLayout& level = file.Levels[static_cast<std::size_t>(n - 1)];
            if (!CanSearch(level)) {
                std::printf("level %d: cannot be searched\n", n);
                continue;
            }
            std::vector<std::string> walls = level.BoardLines;
            for (std::string& row : walls) {
                for (char& cell : row) cell = cell == '1' ? '1' : '0';
            }
            if (!probe || walls != probeWalls || level.MoleculeLines != probeMolecule) {
                probe = std::make_unique<BoundProbe>(level);
                probeWalls = std::move(walls);
                probeMolecule = level.MoleculeLines;
            }
            std::printf("level %d: lower bound %d\n", n, probe->Of(StateOfLevel(level)));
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
            results[static_cast<std::size_t>(n - 1)] =
                SolveLevel(file.Levels[static_cast<std::size_t>(n - 1)], options);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::min<unsigned>(threads, static_cast<unsigned>(toSolve.size())); ++t)
        pool.emplace_back(worker);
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
                  << "# level, number of moves, then the moves: r<row>c<column><U|D|L|R>.\n"
                  << "# A level too long to prove has the best solution found and a line \"<level> bound <N>\",\n"
                  << "# N being the lower bound on its moves that velmor-solve --check proves.\n";
    }
    double totalSeconds = 0.0;
    unsigned long long totalNodes = 0;
    for (int n : toSolve) {
        const SolveResult& r = results[static_cast<std::size_t>(n - 1)];
        const velmor::game::LevelLayout& level = file.Levels[static_cast<std::size_t>(n - 1)];
        const std::string where = path + ": level " + std::to_string(n) + ": ";
        totalSeconds += r.Seconds;
        totalNodes += r.Nodes;
        // The level's stored solution and, for a level too long to prove, its stored lower bound.
        StoredRating rating;
        if (const auto it = stored.Moves.find(n); it != stored.Moves.end()) rating.Moves = &it->second;
        if (const auto it = stored.Bounds.find(n); it != stored.Bounds.end()) rating.Bound = it->second;
        std::printf("level %d: ", n);
        if (r.Status == SolveStatus::Solved || r.Status == SolveStatus::Found) {
            if (r.Status == SolveStatus::Solved) {
                std::printf("%zu moves, %llu nodes, %.3f s\n ", r.Moves.size(),
                            static_cast<unsigned long long>(r.Nodes), r.Seconds);
            } else {
                std::printf("found %zu moves, not proven shortest (lower bound %d), %llu nodes, %.3f s\n ",
                            r.Moves.size(), r.LowerBound, static_cast<unsigned long long>(r.Nodes), r.Seconds);
            }
            for (const velmor::game::Move& m : r.Moves) std::printf(" %s", velmor::game::FormatMove(m).c_str());
            std::printf("\n");
            if (solutions.is_open()) {
                solutions << SolutionLine(n, r.Moves) << "\n";
                if (r.Status == SolveStatus::Found) solutions << BoundLine(n, r.LowerBound) << "\n";
            }
            if (check && r.Moves.empty()) failures.push_back(where + "already solved at the start");
            if (check && againstPath.empty()) {
                const std::string quarter = QuarterRuleProblem(level, r.Moves);
                if (!quarter.empty()) failures.push_back(where + quarter);
            }
        } else if (r.Status == SolveStatus::Unsolvable) {
            std::printf("unsolvable, %llu nodes, %.3f s\n", static_cast<unsigned long long>(r.Nodes), r.Seconds);
            if (check) failures.push_back(where + "unsolvable");
        } else {
            std::printf("gave up at a lower bound of %d moves, %llu nodes, %.3f s\n", r.LowerBound,
                        static_cast<unsigned long long>(r.Nodes), r.Seconds);
            if (rating.Moves != nullptr && rating.Bound && r.LowerBound >= *rating.Bound) {
                // Too long to prove within the limits: rated by the bound the search has just
                // proven, with the best solution found kept.
                std::printf("  rated by its proven lower bound; best solution stored: %zu moves\n",
                            rating.Moves->size());
                if (solutions.is_open())
                    solutions << SolutionLine(n, *rating.Moves) << "\n" << BoundLine(n, r.LowerBound) << "\n";
            } else if (check && againstPath.empty()) {
                failures.push_back(where + "not solved within the limits");
            }
        }
        if (againstPath.empty()) continue;
        for (const std::string& p : RatingProblems(level, r, rating)) {
            failures.push_back(againstPath + ": level " + std::to_string(n) + ": " + p);
        }
    }
    if (toSolve.size() > 1) {
        std::printf("total: %zu levels, %llu nodes, %.3f s of search, %.0f nodes per second\n", toSolve.size(),
                    totalNodes, totalSeconds, totalSeconds > 0 ? static_cast<double>(totalNodes) / totalSeconds : 0.0);
    }
    for (const std::string& f : failures) std::cerr << "velmor-solve: " << f << "\n";
    if (!failures.empty()) return 1;
    if (check) std::printf("all levels keep the limits and are solved, or rated by a proven lower bound\n");
    return 0;
}
