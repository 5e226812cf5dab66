// Reading par from the stored solutions and checking them against their level file.
#include "solver/par.h"

#include "game/text_lines.h"
#include "solver/solutions_file.h"

namespace velmor::solver {

// Turns stored solutions into a par per level without taking the file's word for it: a move list
// is replayed on its level's layout before its length counts. The form that takes two paths loads
// the level file and hands over to the other. Reading stops at the first problem, which goes into
// Error as text, so Error has to be looked at before the maps.
ParTable ReadPar(const std::string& solutionsPath, const std::vector<game::LevelLayout>& levels,
                 const std::string& levelFileName) {
    ParTable par;
    StoredSolutions stored = ReadSolutions(solutionsPath);
    if (!stored.Problems.empty()) {
        par.Error = stored.Problems.front();
        return par;
    }
    const std::string refused = solutionsPath + ": does not belong to " + levelFileName + ": ";
    for (auto& [level, moves] : stored.Moves) {
        if (level > static_cast<int>(levels.size())) {
            par.Error = refused + "it holds level " + std::to_string(level) + ", which has only " +
                        std::to_string(levels.size()) + " levels";
            return par;
        }
        const std::string problem = ReplayProblem(levels[level - 1], moves);
        if (!problem.empty()) {
            par.Error = refused + "the solution of level " + std::to_string(level) + ": " + problem;
            return par;
        }
        // The moves of a level with a bound are still replayed above; only the par is withheld.
        if (stored.Bounds.count(level)) continue;
        // The length is read before the list is moved away below.
        par.Par[level] = static_cast<int>(moves.size());
        par.Solutions[level] = std::move(moves);
    }
    return par;
}

ParTable ReadPar(const std::string& solutionsPath, const std::string& levelFilePath) {
    const std::vector<std::string> lines = game::ReadTextLines(levelFilePath);
    const std::vector<game::LevelLayout> levels = game::ParseLevelLines(lines);
    if (levels.empty()) {
        ParTable par;
        par.Error = levelFilePath + ": holds no level, so " + solutionsPath + " cannot be checked against it";
        return par;
    }
    return ReadPar(solutionsPath, levels, levelFilePath);
}

}  // namespace velmor::solver
