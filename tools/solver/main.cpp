// velmor-solve: solves the levels of a level file optimally and checks that they keep the rules.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "solver/problem.h"
#include "solver/solutions_file.h"
#include "solver/solver.h"
#include "tools/solver/level_check.h"
#include "tools/solver/level_survey.h"
#include "tools/solver/report_json.h"
#include "tools/solver/waivers.h"

namespace {

using namespace velmor::tools;
namespace solver = velmor::solver;

// The text goes to the error stream even for --help, so standard output carries only results.
// ParseArguments calls this both for --help, which ends with status 0, and after an unknown or
// incomplete option, which ends with status 2.
void Usage() {
    std::cerr << "usage: velmor-solve [FILE] [--level N] [--check] [--all-rules] [--astar] [--weight W] [--nodes N]\n"
                 "                    [--threads N] [--solutions OUT] [--against FILE] [--bound] [--detours] [--json]\n"
                 "                    [--first N] [--slides] [--runs] [--plan-positions N] [--waive RULE[:N,...]]\n"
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
                 "  --slides       only print, as JSON, every slide an atom would make from each free\n"
                 "                 floor cell of each level, its atoms standing still (for building\n"
                 "                 levels backwards); with --runs also the runs between floor cells\n"
                 "  --nodes N      give up on a level after N nodes (default 50000000; 0 for no limit)\n"
                 "  --plan-positions N  give up counting a level's plans after N positions (default 16000000)\n"
                 "  --waive RULE:N,...  report RULE on levels N,... without enforcing it (a bare RULE:\n"
                 "                 a rule of the whole file); a waiver the levels do not need fails\n"
                 "                 the run\n"
                 "  --threads N    levels solved at the same time (default: one per core)\n"
                 "  --solutions OUT  write each level's optimal moves to OUT\n";
}

// The defaults describe a plain run: solve every level of the default file and print text. An
// empty SolutionsPath means no solutions file is written, and AgainstPath is meaningful only once
// Mode.Against is set with it. Survey is handed on to the survey functions as it stands; its
// Stored pointer stays null until main has read the solutions file.
struct Arguments {
    std::string Path = "DAZODAR.TXT";
    std::string SolutionsPath;
    std::string AgainstPath;
    CheckMode Mode;
    bool BoundOnly = false;
    bool SlidesOnly = false;
    bool Runs = false;
    bool Detours = false;
    bool Json = false;
    SurveyOptions Survey;
    std::vector<Waiver> Waivers;
};

// The whole text must be a number: for "12x" the end pointer stops at the x and the result is
// false, and for an empty text it never leaves the start. `out` is written even on failure, so
// callers may use it only after a true result. Ranges are the callers' business.
bool ParseNumber(const char* text, unsigned long long& out) {
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return end != text && *end == '\0';
}

// Writes `out` before judging it, so a rejected weight is left in the options; that does no harm
// because the rejected option then reaches the last branch of ParseArguments, which ends the
// program. A NaN fails both comparisons and is refused like a weight out of range.
bool ParseWeight(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 1.0 && out <= 8.0;
}

// Reads the command line; none, with the exit status in `status`, when the program is to end
// at once (after --help, or on a bad option).
std::optional<Arguments> ParseArguments(int argc, char** argv, int& status) {
    Arguments args;
    solver::SolveOptions& options = args.Survey.Solve;
    // hardware_concurrency may return 0 when the number of cores is not known; one thread is used
    // then.
    args.Survey.Threads = std::max(1u, std::thread::hardware_concurrency());
    // A level that cannot be solved but has moves to make would keep IDA* busy for ages; the
    // default limit ends such a search after a minute or two with a clear message instead.
    options.NodeLimit = 50'000'000;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        unsigned long long n = 0;
        // An option that needs a value tests this in its own condition. When the value is missing
        // or malformed the condition fails, no later branch matches, and the option ends in the
        // error branch.
        const bool hasValue = i + 1 < argc;
        if (arg == "--check") {
            args.Mode.Check = true;
        } else if (arg == "--all-rules") {
            // The finished-set rules come on top of the ordinary check, so both flags are set.
            // Flags are only ever turned on here, so giving --check as well, before or after,
            // changes nothing.
            args.Mode.Check = true;
            args.Mode.AllRules = true;
        } else if (arg == "--detours") {
            args.Detours = true;
        } else if (arg == "--json") {
            args.Json = true;
        } else if (arg == "--first" && hasValue && ParseNumber(argv[i + 1], n) && n >= 1 && n <= 255) {
            args.Survey.FirstNumber = static_cast<int>(n);
            ++i;
        } else if (arg == "--against" && hasValue) {
            // The increment inside the index takes the value and also moves the loop past it, so
            // it is not read again as the level file's name. The branches that have already parsed
            // argv[i + 1] in their condition step over it with a separate ++i.
            args.AgainstPath = argv[++i];
            args.Mode.Against = true;
        } else if (arg == "--bound") {
            args.BoundOnly = true;
        } else if (arg == "--slides") {
            args.SlidesOnly = true;
        } else if (arg == "--runs") {
            args.Runs = true;
        } else if (arg == "--astar") {
            options.AStar = true;
        } else if (arg == "--weight" && hasValue && ParseWeight(argv[i + 1], options.Weight)) {
            // ParseWeight has stored the weight already while the condition was tested; only the
            // step over the value is left.
            ++i;
        } else if (arg == "--level" && hasValue && ParseNumber(argv[i + 1], n) && n >= 1 && n <= 255) {
            // This is the game's number, not a position in the file: with --first 26, --level 27
            // is the file's second level. Zero is refused above because OnlyLevel uses it to mean
            // every level.
            args.Survey.OnlyLevel = static_cast<int>(n);
            ++i;
        } else if (std::optional<std::vector<Waiver>> waivers;
                   arg == "--waive" && hasValue && (waivers = ParseWaivers(argv[i + 1]))) {
            // Several --waive options add up, in the order given. A text ParseWaivers cannot read
            // yields no list, which fails the condition and ends in the error branch.
            args.Waivers.insert(args.Waivers.end(), waivers->begin(), waivers->end());
            ++i;
        } else if (arg == "--plan-positions" && hasValue && ParseNumber(argv[i + 1], n) && n >= 1) {
            args.Survey.Plans.PositionLimit = n;
            ++i;
        } else if (arg == "--nodes" && hasValue && ParseNumber(argv[i + 1], n)) {
            options.NodeLimit = n;
            ++i;
        } else if (arg == "--threads" && hasValue && ParseNumber(argv[i + 1], n) && n >= 1 && n <= 64) {
            args.Survey.Threads = static_cast<unsigned>(n);
            ++i;
        } else if (arg == "--solutions" && hasValue) {
            args.SolutionsPath = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            status = 0;
            return std::nullopt;
        } else if (!arg.empty() && arg[0] != '-') {
            // Anything without a leading dash that no option took as its value is the level file;
            // when several are given the last one counts.
            args.Path = arg;
        } else {
            // Reached by unknown options, by known ones without a value and by values out of
            // range, such as --threads 65.
            std::cerr << "velmor-solve: unknown or incomplete option " << arg << "\n";
            Usage();
            status = 2;
            return std::nullopt;
        }
    }
    // Options that depend on each other are compared only after the loop, so their order on the
    // command line does not matter.
    if (args.Runs && !args.SlidesOnly) {
        std::cerr << "velmor-solve: --runs is printed with --slides\n";
        status = 2;
        return std::nullopt;
    }
    // A weight of exactly 1 passes, as it does not stretch the search's estimate; only a larger
    // one gives up the proof that a solution is shortest.
    if ((args.Mode.Check || args.Mode.Against) && options.Weight > 1.0) {
        std::cerr << "velmor-solve: --check and --against compare with proven optima and cannot use --weight\n";
        status = 2;
        return std::nullopt;
    }
    return args;
}

// --bound: each level's lower bound at its start, as text or JSON.
void PrintStartBounds(const LevelFileContents& file, const Arguments& args) {
    // The simple bound is asked for only with JSON, since the text lines do not print it and its
    // work would be wasted.
    for (const StartBound& b : StartBounds(file, args.Survey, args.Json)) {
        if (args.Json) {
            // LowerBound keeps its initial 0 for a level that cannot be searched, so Searchable
            // has to be looked at first. Both that case and an unreachable finish become a missing
            // value in the JSON rather than a misleading number.
            const std::optional<int> lower =
                b.Searchable && b.LowerBound < solver::kUnreachable ? std::optional<int>(b.LowerBound) : std::nullopt;
            std::printf("%s\n", BoundJson(b.Number, *b.Layout, lower, b.SimpleBound).c_str());
        } else if (!b.Searchable) {
            std::printf("level %d: cannot be searched\n", b.Number);
        } else {
            std::printf("level %d: lower bound %d\n", b.Number, b.LowerBound);
        }
    }
}

// The line of --detours: the simple bound, the detours and how many of the moves are distinct.
void PrintDetours(const LevelReport& level) {
    // PrintLevel is called for searched levels only, and SurveyLevels has asked for the simple
    // bound of each of those, so a missing one means that none exists.
    if (!level.SimpleBound) {
        std::printf("  no placement of the molecule can be reached\n");
        return;
    }
    std::printf("  simple bound %d, ", *level.SimpleBound);
    // The exact figure must be tried first, because DetoursAtLeast also has a value for a proven
    // level. With a simple bound of 22, an optimum of 30 prints 8 detours, while a search that
    // gave up at a lower bound of 27 prints at least 5. An unsolvable level has neither.
    if (level.Detours()) {
        std::printf("%d detours", *level.Detours());
    } else if (level.DetoursAtLeast()) {
        std::printf("at least %d detours", *level.DetoursAtLeast());
    } else {
        std::printf("detours unknown");
    }
    // Solution falls back on the stored moves when the search found none, so for a level given up
    // on the count may describe the stored solution.
    const std::vector<velmor::game::Move>& moves = level.Solution();
    if (!moves.empty()) {
        // RepeatedMoves lists only the later occurrences, so the difference counts each distinct
        // move once: 30 moves of which 4 repeat an earlier one print 26 of 30.
        std::printf("; %zu of %zu moves distinct", moves.size() - RepeatedMoves(moves).size(), moves.size());
    }
    std::printf("\n");
}

// A searched level as text: the result, the moves, and with --detours or --check its detours.
void PrintLevel(const LevelReport& level, bool detours) {
    const solver::SolveResult& r = level.Result;
    // The width behind std::uint64_t differs in name between platforms; the cast makes the
    // argument match %llu on all of them.
    const auto nodes = static_cast<unsigned long long>(r.Nodes);
    std::printf("level %d: ", level.Number);
    if (r.Status == solver::SolveStatus::Solved || r.Status == solver::SolveStatus::Found) {
        if (r.Status == solver::SolveStatus::Solved) {
            // The space after the line break and the one before each move together indent the list
            // of moves by two.
            std::printf("%zu moves, %llu nodes, %.3f s\n ", r.Moves.size(), nodes, r.Seconds);
        } else {
            std::printf("found %zu moves, not proven shortest (lower bound %d), %llu nodes, %.3f s\n ", r.Moves.size(),
                        r.LowerBound, nodes, r.Seconds);
        }
        for (const velmor::game::Move& m : r.Moves) std::printf(" %s", velmor::game::FormatMove(m).c_str());
        std::printf("\n");
    } else if (r.Status == solver::SolveStatus::Unsolvable) {
        std::printf("unsolvable, %llu nodes, %.3f s\n", nodes, r.Seconds);
    } else {
        std::printf("gave up at a lower bound of %d moves, %llu nodes, %.3f s\n", r.LowerBound, nodes, r.Seconds);
        // True only when stored moves exist, so StoredMoves can be dereferenced below. With a
        // stored bound of 40, a search that gave up at 41 counts as rated and one that gave up at
        // 39 does not.
        if (level.RatedByBound()) {
            std::printf("  rated by its proven lower bound; best solution stored: %zu moves\n",
                        level.StoredMoves->size());
        }
    }
    if (detours) PrintDetours(level);
}

// --solutions: each level's optimal moves or, for a level rated by its lower bound, the stored
// solution and the bound proven now.
void WriteSolutions(std::ostream& solutions, const std::string& path, const FileReport& report) {
    solutions << "# The optimal solution of each level of " << path << ", found by velmor-solve.\n"
              << "# level, number of moves, then the moves: r<row>c<column><U|D|L|R>.\n"
              << "# A level too long to prove has the best solution found and a line \"<level> bound <N>\",\n"
              << "# N being the lower bound on its moves that velmor-solve --check proves.\n";
    // The report holds only the levels looked at, so with --level the file gets that level alone.
    // Unsolvable levels, and those given up on without a matching stored rating, get no line.
    for (const LevelReport& level : report.Levels) {
        const solver::SolveResult& r = level.Result;
        if (!level.Searched) continue;
        if (r.Status == solver::SolveStatus::Solved || r.Status == solver::SolveStatus::Found) {
            solutions << solver::SolutionLine(level.Number, r.Moves) << "\n";
            if (r.Status == solver::SolveStatus::Found)
                solutions << solver::BoundLine(level.Number, r.LowerBound) << "\n";
        } else if (level.RatedByBound()) {
            // The moves come from the stored file but the bound from this search, which is at
            // least the stored one: a stored 40 becomes 42 when the search now proves 42.
            solutions << solver::SolutionLine(level.Number, *level.StoredMoves) << "\n"
                      << solver::BoundLine(level.Number, r.LowerBound) << "\n";
        }
    }
}

// The problems of every rule this run enforces, each naming the file it is about.
void PrintProblems(const FileReport& report, const Arguments& args) {
    // Problems go to the error stream, apart from the results, so JSON on standard output stays
    // one object a line.
    for (const LevelReport& level : report.Levels) {
        for (const RuleVerdict& v : level.Rules) {
            if (!v.Enforced) continue;
            // Only this rule is about the stored moves; the others concern the level file itself.
            const std::string& about = v.Rule == "stored_solution" ? args.AgainstPath : args.Path;
            for (const std::string& p : v.Problems)
                std::cerr << "velmor-solve: " << about << ": level " << level.Number << ": " << p << "\n";
        }
    }
    for (const RuleVerdict& v : report.Rules) {
        if (!v.Enforced) continue;
        // The solutions file's problems name their file and line already.
        for (const std::string& p : v.Problems)
            std::cerr << "velmor-solve: " << (v.Rule == "solutions_file" ? "" : args.Path + ": ") << p << "\n";
    }
}

}  // namespace

// Ends with 0 when all is well, 1 when an enforced rule is broken and 2 when the arguments or
// files cannot be used. Reading, searching, judging, waiving and printing follow in that order,
// each step working on what the one before put into the report.
int main(int argc, char** argv) {
    int status = 0;
    std::optional<Arguments> parsed = ParseArguments(argc, argv, status);
    if (!parsed) return status;
    Arguments& args = *parsed;

    // Must outlive the report, whose levels point to their layouts in here instead of copying
    // them.
    const LevelFileContents file = ReadLevelFile(args.Path);
    if (!file.Error.empty()) {
        std::cerr << "velmor-solve: " << file.Error << "\n";
        return 2;
    }
    const int levelCount = static_cast<int>(file.Levels.size());
    const int first = args.Survey.FirstNumber;
    const int only = args.Survey.OnlyLevel;
    // Both ends are numbers of the game: 25 levels read with --first 26 allow 26 to 50. An empty
    // file allows none.
    if (only != 0 && (only < first || only >= first + levelCount)) {
        std::cerr << "velmor-solve: " << args.Path << ": there is no level " << only << " (the file holds "
                  << levelCount << (first == 1 ? "" : ", from level " + std::to_string(first)) << ")\n";
        return 2;
    }
    // Takes precedence when --slides is given too. Both modes return before any search, so no rule
    // is judged and no solutions file is written.
    if (args.BoundOnly) {
        PrintStartBounds(file, args);
        return 0;
    }
    if (args.SlidesOnly) {
        for (int i = 0; i < levelCount; ++i) {
            if (only != 0 && first + i != only) continue;
            std::printf("%s\n", SlidesJson(first + i, file.Levels[i], args.Runs).c_str());
        }
        return 0;
    }

    // The solutions file is opened before the search, so that a path that cannot be written
    // costs no search.
    std::ofstream solutions;
    if (!args.SolutionsPath.empty()) {
        // Binary mode keeps the line ends as a bare line feed on every platform.
        solutions.open(args.SolutionsPath, std::ios::binary);
        if (!solutions) {
            std::cerr << "velmor-solve: cannot write " << args.SolutionsPath << "\n";
            return 2;
        }
    }
    // Declared out here because the reports keep pointers to its move lists until the last line is
    // printed. Without --against it stays empty and the survey is not given it.
    solver::StoredSolutions stored;
    if (args.Mode.Against) {
        stored = solver::ReadSolutions(args.AgainstPath);
        args.Survey.Stored = &stored;
    }
    // The order is fixed: judging needs the search results, and waivers need the verdicts. They
    // have to be applied before anything is printed or Passes is asked, or a waived rule would
    // still count as enforced.
    FileReport report = SurveyLevels(args.Path, file, args.Survey);
    JudgeLevels(file, args.Mode, report, stored.Problems);
    ApplyWaivers(args.Waivers, report);

    int searched = 0;
    for (const LevelReport& level : report.Levels) {
        if (args.Json) {
            // JSON has a line for every level looked at, even one that could not be searched; the
            // text output leaves such a level out.
            std::printf("%s\n", LevelJson(level).c_str());
        } else if (level.Searched) {
            PrintLevel(level, args.Detours || args.Mode.Check);
        }
        searched += level.Searched ? 1 : 0;
    }
    if (!args.Json && searched > 1) {
        // The seconds are summed over the levels, not taken from the clock: two levels of 10 s
        // searched side by side count as 20 s, so the rate is that of one thread.
        std::printf("total: %d levels, %llu nodes, %.3f s of search, %.0f nodes per second\n", searched,
                    static_cast<unsigned long long>(report.Nodes), report.Seconds,
                    report.Seconds > 0 ? static_cast<double>(report.Nodes) / report.Seconds : 0.0);
    }
    if (args.Json && (args.Mode.Check || args.Mode.Against)) std::printf("%s\n", FileJson(report).c_str());
    // Written before the verdict is turned into an exit status, so the solutions are kept even
    // when a rule is broken.
    if (solutions.is_open()) WriteSolutions(solutions, args.Path, report);
    PrintProblems(report, args);
    if (!Passes(report)) return 1;
    if (args.Mode.Check && !args.Json) {
        std::printf(args.Mode.AllRules
                        ? "all levels keep every rule of a finished set of levels\n"
                        : "all levels keep the limits and are solved, or rated by a proven lower bound\n");
    }
    return 0;
}
