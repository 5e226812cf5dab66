// velmor-solve: solves the levels of a level file optimally and checks that they keep the limits.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/solver/level_check.h"
#include "tools/solver/level_survey.h"
#include "tools/solver/problem.h"
#include "tools/solver/report_json.h"
#include "tools/solver/simple_bound.h"
#include "tools/solver/solutions_file.h"
#include "tools/solver/solver.h"

namespace {

using namespace velmor::tools;

void Usage() {
    std::cerr << "usage: velmor-solve [FILE] [--level N] [--check] [--all-rules] [--astar] [--weight W] [--nodes N]\n"
                 "                    [--threads N] [--solutions OUT] [--against FILE] [--bound] [--detours] [--json]\n"
                 "                    [--first N]\n"
                 "  FILE           the level file (default DAZODAR.TXT in the current directory)\n"
                 "  --level N      solve level N only\n"
                 "  --check        check every level's limits and solve all; exit 1 on any problem\n"
                 "  --all-rules    --check, and the rules of a finished set of levels as well: every level\n"
                 "                 proven, enough detours and distinct moves, the curve, boards unlike\n"
                 "  --astar        search with A* instead of IDA*\n"
                 "  --weight W     weighted A* (W from 1 to 8): a solution found quickly, not proven shortest\n"
                 "  --against FILE compare with stored solutions: each must win with its last move, in\n"
                 "                 exactly the optimal number of moves; a level stored with a lower bound\n"
                 "                 instead must not be solved, and the search must prove that bound\n"
                 "  --bound        only print each level's lower bound at its start\n"
                 "  --detours      print each level's simple bound and detours too\n"
                 "  --json         print one JSON object a line for each level (and, with --check or\n"
                 "                 --against, one for the file) instead of text\n"
                 "  --first N      the file's first level is level N of the game (default 1)\n"
                 "  --nodes N      give up on a level after N nodes (default 50000000; 0 for no limit)\n"
                 "  --threads N    levels solved at the same time (default: one per core)\n"
                 "  --solutions OUT  write each level's optimal moves to OUT\n";
}

// The line of --detours: the simple bound, the detours and how many of the moves are distinct.
void PrintDetours(const LevelReport& level) {
    if (!level.SimpleBound) {
        std::printf("  no placement of the molecule can be reached\n");
        return;
    }
    std::printf("  simple bound %d, ", *level.SimpleBound);
    if (level.Detours()) {
        std::printf("%d detours", *level.Detours());
    } else if (level.DetoursAtLeast()) {
        std::printf("at least %d detours", *level.DetoursAtLeast());
    } else {
        std::printf("detours unknown");
    }
    const std::vector<velmor::game::Move>& moves = level.Solution();
    if (!moves.empty()) {
        std::printf("; %zu of %zu moves distinct", moves.size() - RepeatedMoves(moves).size(), moves.size());
    }
    std::printf("\n");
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
    bool allRules = false;
    bool boundOnly = false;
    bool detours = false;
    bool json = false;
    int firstNumber = 1;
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
        } else if (arg == "--all-rules") {
            check = true;
            allRules = true;
        } else if (arg == "--detours") {
            detours = true;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--first" && hasValue && ParseNumber(argv[i + 1], n) && n >= 1 && n <= 255) {
            firstNumber = static_cast<int>(n);
            ++i;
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
    if (onlyLevel != 0 && (onlyLevel < firstNumber || onlyLevel >= firstNumber + levelCount)) {
        std::cerr << "velmor-solve: " << path << ": there is no level " << onlyLevel << " (the file holds "
                  << levelCount << (firstNumber == 1 ? "" : ", from level " + std::to_string(firstNumber)) << ")\n";
        return 2;
    }

    if (boundOnly) {
        // The search's lower bound at the start of each level, which the level design scripts
        // use to rate many candidate boards quickly. The bound's tables depend only on the walls
        // and the molecule, so levels that differ from the one before only in where the atoms
        // stand are rated with the same tables.
        std::unique_ptr<BoundProbe> probe;
        std::vector<std::string> probeWalls, probeMolecule;
        for (int i = 0; i < levelCount; ++i) {
            const int n = firstNumber + i;
            if (onlyLevel != 0 && n != onlyLevel) continue;
            const velmor::game::LevelLayout& level = file.Levels[static_cast<std::size_t>(i)];
            if (!CanSearch(level)) {
                if (json) {
                    std::printf("%s\n", BoundJson(n, level, std::nullopt, std::nullopt).c_str());
                } else {
                    std::printf("level %d: cannot be searched\n", n);
                }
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
            const int bound = probe->Of(StateOfLevel(level));
            if (json) {
                const std::optional<int> lower = bound < kUnreachable ? std::optional<int>(bound) : std::nullopt;
                std::printf("%s\n", BoundJson(n, level, lower, SimpleBound(PrepareProblem(level))).c_str());
            } else {
                std::printf("level %d: lower bound %d\n", n, bound);
            }
        }
        return 0;
    }

    StoredSolutions stored;
    if (!againstPath.empty()) stored = ReadSolutions(againstPath);
    SurveyOptions survey;
    survey.Solve = options;
    survey.Threads = threads;
    survey.OnlyLevel = onlyLevel;
    survey.FirstNumber = firstNumber;
    survey.Stored = againstPath.empty() ? nullptr : &stored;
    FileReport report = SurveyLevels(path, file, survey);
    CheckMode mode;
    mode.Check = check;
    mode.Against = !againstPath.empty();
    mode.AllRules = allRules;
    JudgeLevels(file, mode, report, stored.Problems);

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
    int searched = 0;
    for (const LevelReport& level : report.Levels) {
        if (json) std::printf("%s\n", LevelJson(level).c_str());
        if (!level.Searched) continue;
        ++searched;
        const SolveResult& r = level.Result;
        const int n = level.Number;
        // A level too long to prove within the limits is rated by the bound the search has just
        // proven, with the best solution found kept.
        const bool ratedByBound = r.Status == SolveStatus::GaveUp && level.StoredMoves != nullptr &&
                                  level.StoredBound && r.LowerBound >= *level.StoredBound;
        if (solutions.is_open()) {
            if (r.Status == SolveStatus::Solved || r.Status == SolveStatus::Found) {
                solutions << SolutionLine(n, r.Moves) << "\n";
                if (r.Status == SolveStatus::Found) solutions << BoundLine(n, r.LowerBound) << "\n";
            } else if (ratedByBound) {
                solutions << SolutionLine(n, *level.StoredMoves) << "\n" << BoundLine(n, r.LowerBound) << "\n";
            }
        }
        if (json) continue;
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
        } else if (r.Status == SolveStatus::Unsolvable) {
            std::printf("unsolvable, %llu nodes, %.3f s\n", static_cast<unsigned long long>(r.Nodes), r.Seconds);
        } else {
            std::printf("gave up at a lower bound of %d moves, %llu nodes, %.3f s\n", r.LowerBound,
                        static_cast<unsigned long long>(r.Nodes), r.Seconds);
            if (ratedByBound) {
                std::printf("  rated by its proven lower bound; best solution stored: %zu moves\n",
                            level.StoredMoves->size());
            }
        }
        if (detours || check) PrintDetours(level);
    }
    if (!json && searched > 1) {
        std::printf("total: %d levels, %llu nodes, %.3f s of search, %.0f nodes per second\n", searched,
                    static_cast<unsigned long long>(report.Nodes), report.Seconds,
                    report.Seconds > 0 ? static_cast<double>(report.Nodes) / report.Seconds : 0.0);
    }
    if (json && (check || !againstPath.empty())) std::printf("%s\n", FileJson(report).c_str());

    // The problems of every rule this run enforces, each naming the file it is about.
    for (const LevelReport& level : report.Levels) {
        for (const RuleVerdict& v : level.Rules) {
            if (!v.Enforced) continue;
            const std::string& about = v.Rule == "stored_solution" ? againstPath : path;
            for (const std::string& p : v.Problems)
                std::cerr << "velmor-solve: " << about << ": level " << level.Number << ": " << p << "\n";
        }
    }
    for (const RuleVerdict& v : report.Rules) {
        if (!v.Enforced) continue;
        // The solutions file's problems name their file and line already.
        for (const std::string& p : v.Problems)
            std::cerr << "velmor-solve: " << (v.Rule == "solutions_file" ? "" : path + ": ") << p << "\n";
    }
    if (!Passes(report)) return 1;
    if (check && !json) {
        std::printf(allRules ? "all levels keep every rule of a finished set of levels\n"
                             : "all levels keep the limits and are solved, or rated by a proven lower bound\n");
    }
    return 0;
}
