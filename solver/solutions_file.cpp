// Reading and writing the stored solutions.
#include "solver/solutions_file.h"

#include <fstream>
#include <sstream>

#include "game/game_state.h"
#include "game/match.h"
#include "solver/solver.h"

namespace velmor::solver {

// Works through the file line by line: the second word decides whether a line goes to Bounds or to
// Moves, and a faulty line adds a problem and is skipped, so one pass reports the faults of many
// lines. SolutionLine and BoundLine write the two forms read here.
StoredSolutions ReadSolutions(const std::string& path) {
    StoredSolutions file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        file.Problems.push_back(path + ": cannot be read");
        return file;
    }
    std::string line;
    // The count includes comments and blank lines, so a reported number matches the line in the
    // file.
    for (int number = 1; std::getline(in, line); ++number) {
        // Binary mode can leave the carriage return of a CRLF ending, and a blank line would then
        // not count as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string where = path + ": line " + std::to_string(number) + ": ";
        std::istringstream words(line);
        int level = 0;
        std::string second;
        if (!(words >> level >> second) || level < 1) {
            file.Problems.push_back(where + "does not begin with a level number and a number of moves");
            continue;
        }
        if (second == "bound") {
            int bound = 0;
            std::string rest;
            // The last read must fail: "44 bound 45 x" is refused for its extra word.
            if (!(words >> bound) || bound < 1 || (words >> rest)) {
                file.Problems.push_back(where + "holds no number of moves after \"bound\"");
            } else if (!file.Bounds.emplace(level, bound).second) {
                file.Problems.push_back(where + "level " + std::to_string(level) + "'s bound comes a second time");
            }
            continue;
        }
        std::size_t count = 0;
        std::istringstream countWord(second);
        // Reaching the end shows that the whole word was a number: "3x" yields 3 but leaves the x,
        // so it is refused.
        if (!(countWord >> count) || !countWord.eof()) {
            file.Problems.push_back(where + "does not begin with a level number and a number of moves");
            continue;
        }
        std::vector<game::Move> moves;
        std::string text;
        // Once a word has failed to parse, the moves are cut short, so the count is not checked
        // and the line gets one problem.
        bool sound = true;
        while (words >> text) {
            const auto move = game::ParseMove(text);
            if (!move) {
                file.Problems.push_back(where + "\"" + text + "\" is not a move");
                sound = false;
                break;
            }
            moves.push_back(*move);
        }
        if (sound && moves.size() != count) {
            file.Problems.push_back(where + "claims " + std::to_string(count) + " moves but holds " +
                                    std::to_string(moves.size()));
            sound = false;
        }
        // A repeated level keeps the moves read first, as emplace does not overwrite.
        if (sound && !file.Moves.emplace(level, std::move(moves)).second) {
            file.Problems.push_back(where + "level " + std::to_string(level) + " comes a second time");
        }
    }
    return file;
}

std::string ReplayProblem(const game::LevelLayout& level, const std::vector<game::Move>& moves) {
    game::GameState state = StateOfLevel(level);
    for (std::size_t m = 0; m < moves.size(); ++m) {
        // Tested before each move, so a win that leaves moves over is caught: if the second of
        // three moves wins, the third pass reports "won after 2 of its moves". A win by the last
        // move is left to the final return.
        if (game::MatchMolecule(state).Complete()) return "won after " + std::to_string(m) + " of its moves";
        if (!game::PlayMove(state, moves[m])) {
            return "move " + std::to_string(m + 1) + " (" + game::FormatMove(moves[m]) + ") shifts no atom";
        }
    }
    return game::MatchMolecule(state).Complete() ? "" : "not won by its " + std::to_string(moves.size()) + " moves";
}

// The count is taken from the moves themselves, so it agrees with the check in ReadSolutions.
std::string SolutionLine(int level, const std::vector<game::Move>& moves) {
    std::string line = std::to_string(level) + " " + std::to_string(moves.size());
    for (const game::Move& move : moves) {
        line += " " + game::FormatMove(move);
    }
    return line;
}

// ReadSolutions matches the word "bound" exactly and refuses a bound below 1.
std::string BoundLine(int level, int bound) { return std::to_string(level) + " bound " + std::to_string(bound); }

}  // namespace velmor::solver
