// Searching a file's levels in parallel and gathering each one's facts.
#include "tools/solver/level_survey.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "game/game_state.h"
#include "solver/problem.h"
#include "solver/simple_bound.h"

namespace velmor::tools {

FileReport SurveyLevels(const std::string& path, const LevelFileContents& file, const SurveyOptions& options) {
    FileReport report;
    report.Path = path;
    report.FirstNumber = options.FirstNumber;
    report.LevelCount = static_cast<int>(file.Levels.size());
    for (std::size_t i = 0; i < file.Levels.size(); ++i) {
        const int number = options.FirstNumber + static_cast<int>(i);
        if (options.OnlyLevel != 0 && number != options.OnlyLevel) continue;
        LevelReport level;
        level.Number = number;
        level.Layout = &file.Levels[i];
        level.Rows = static_cast<int>(level.Layout->BoardLines.size());
        level.Columns = level.Rows == 0 ? 0 : static_cast<int>(level.Layout->BoardLines[0].size());
        for (const std::string& row : level.Layout->BoardLines) {
            for (char code : row) level.Atoms += game::IsAtom(static_cast<std::uint8_t>(code)) ? 1 : 0;
        }
        // A level whose walls do not hold its atoms cannot be searched safely.
        level.Searched = CanSearch(*level.Layout);
        if (options.Stored != nullptr) {
            if (const auto it = options.Stored->Moves.find(number); it != options.Stored->Moves.end())
                level.StoredMoves = &it->second;
            if (const auto it = options.Stored->Bounds.find(number); it != options.Stored->Bounds.end())
                level.StoredBound = it->second;
        }
        report.Levels.push_back(std::move(level));
    }

    // What the search needs of each level first: its problem, placements and simple bound.
    for (LevelReport& level : report.Levels) {
        if (!level.Searched) continue;
        const solver::Problem pb = solver::PrepareProblem(*level.Layout);
        level.Placements = pb.PlacementCount;
        level.SimpleBound = solver::SimpleBound(pb);
    }
    // The longest searches first, so that the short ones fill the time while the last long one
    // runs; the simple bound says roughly which they are. Each level is searched by one thread,
    // so its positions, and the node limit's verdict, do not depend on the others.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < report.Levels.size(); ++i) {
        if (report.Levels[i].Searched) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return report.Levels[a].SimpleBound.value_or(0) > report.Levels[b].SimpleBound.value_or(0);
    });
    const unsigned threads = std::max(1u, options.Threads);
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < order.size(); i = next++) {
            LevelReport& level = report.Levels[order[i]];
            level.Result = solver::SolveLevel(*level.Layout, options.Solve);
            AddDesignFigures(level, options.Plans);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::min<unsigned>(threads, static_cast<unsigned>(order.size())); ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    for (const LevelReport& level : report.Levels) {
        report.Nodes += level.Result.Nodes;
        report.Seconds += level.Result.Seconds;
    }
    return report;
}

std::vector<StartBound> StartBounds(const LevelFileContents& file, const SurveyOptions& options, bool simple) {
    std::vector<StartBound> bounds;
    // The bound's tables depend only on the walls and the molecule, so levels that differ from
    // the one before only in where the atoms stand are rated with the same tables.
    std::unique_ptr<solver::BoundProbe> probe;
    std::vector<std::string> probeWalls, probeMolecule;
    for (std::size_t i = 0; i < file.Levels.size(); ++i) {
        StartBound bound;
        bound.Number = options.FirstNumber + static_cast<int>(i);
        bound.Layout = &file.Levels[i];
        if (options.OnlyLevel != 0 && bound.Number != options.OnlyLevel) continue;
        bound.Searchable = CanSearch(*bound.Layout);
        if (bound.Searchable) {
            std::vector<std::string> walls = bound.Layout->BoardLines;
            for (std::string& row : walls) {
                for (char& cell : row) cell = cell == '1' ? '1' : '0';
            }
            if (!probe || walls != probeWalls || bound.Layout->MoleculeLines != probeMolecule) {
                probe = std::make_unique<solver::BoundProbe>(*bound.Layout);
                probeWalls = std::move(walls);
                probeMolecule = bound.Layout->MoleculeLines;
            }
            bound.LowerBound = probe->Of(solver::StateOfLevel(*bound.Layout));
            if (simple) bound.SimpleBound = solver::SimpleBound(solver::PrepareProblem(*bound.Layout));
        }
        bounds.push_back(bound);
    }
    return bounds;
}

}  // namespace velmor::tools
