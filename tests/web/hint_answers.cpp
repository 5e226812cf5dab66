// What the desktop's solver answers on a sample of positions of the shipped levels, for the
// browser test that asks the page's hint worker the same questions: a JSON array of
// { "level", "question" (its bytes), "answer" (the answer's text with its seconds set to 0, the
// one field that depends on the machine) }. The positions are taken along random play from each
// sampled level's start; the budget is a number of positions, so that both searches stop at the
// same place. Questions on one level follow each other, as the game asks them, so that the
// worker keeps its tables from one to the next as the desktop's engine does here.
//
// usage: velmor_hint_answers LEVEL_FILE [LEVEL_STEP [POSITIONS_BUDGET [MOVES_MADE,...]]]
//   (every 4th level, 100,000 positions, positions after 0, 2 and 5 random moves by default)
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/level_file.h"
#include "game/slide.h"
#include "game/text_lines.h"
#include "solver/hint.h"
#include "solver/hint_wire.h"
#include "solver/solver.h"

int main(int argc, char** argv) {
    using namespace velmor;
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr,
                     "usage: velmor_hint_answers LEVEL_FILE [LEVEL_STEP [POSITIONS_BUDGET [MOVES_MADE,...]]]\n");
        return 2;
    }
    const std::vector<game::LevelLayout> levels = game::ParseLevelLines(game::ReadTextLines(argv[1]));
    if (levels.empty()) {
        std::fprintf(stderr, "velmor_hint_answers: %s holds no level\n", argv[1]);
        return 1;
    }
    const int step = argc > 2 ? std::atoi(argv[2]) : 4;
    solver::HintBudget budget;
    budget.Positions = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 100'000;
    // One thread, as the page's worker has: a search on several stops at another place.
    budget.Threads = 1;
    if (step <= 0 || budget.Positions == 0) {
        std::fprintf(stderr, "velmor_hint_answers: the level step and the budget must be positive\n");
        return 2;
    }
    // Positions after this many random moves from the start of each sampled level.
    std::vector<int> movesMade = {0, 2, 5};
    if (argc > 4) {
        movesMade.clear();
        for (const char* at = argv[4]; *at != '\0';) {
            char* end = nullptr;
            movesMade.push_back(static_cast<int>(std::strtol(at, &end, 10)));
            if (end == at || movesMade.back() < 0) {
                std::fprintf(stderr, "velmor_hint_answers: the moves made are numbers apart by commas\n");
                return 2;
            }
            at = *end == ',' ? end + 1 : end;
        }
    }
    std::mt19937 rng(29);
    nlohmann::json sample = nlohmann::json::array();
    for (std::size_t i = 0; i < levels.size(); i += static_cast<std::size_t>(step)) {
        solver::HintEngine engine(levels[i]);
        const game::GameState start = solver::StateOfLevel(levels[i]);
        for (const int made : movesMade) {
            game::GameState position = start;
            for (int m = 0; m < made; ++m) {
                const std::vector<game::Move> moves = solver::LegalMoves(position);
                if (moves.empty()) break;
                game::PlayMove(position, moves[rng() % moves.size()]);
            }
            const std::string question = solver::FormatHintQuestion(levels[i], position, budget);
            solver::Hint hint = engine.For(position, budget);
            // Kept as the game's hint runner and the page's worker keep it.
            engine.Keep(position, hint);
            hint.Seconds = 0.0;
            nlohmann::json bytes = nlohmann::json::array();
            for (const char ch : question) bytes.push_back(static_cast<unsigned char>(ch));
            sample.push_back({{"level", i + 1}, {"question", bytes}, {"answer", solver::FormatHintAnswer(hint)}});
        }
    }
    std::printf("%s\n", sample.dump().c_str());
    return 0;
}
