// A hint's question and answer as bytes, for a solver that runs somewhere else than the game: the
// page's hint worker has a WebAssembly module of its own, and only bytes pass between the two.
// This part needs the game's rules alone, so that the game's page can ask and read without
// carrying the search.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "game/level_file.h"
#include "solver/hint.h"

namespace velmor::solver {

// What the hint is asked: the level by its start (the board and the molecule), the position on
// show as the rows of its board, how much the search may spend, and a solution of the level
// known to be optimal, or none (HintEngine::KnowOptimalSolution).
struct HintQuestion {
    game::LevelLayout Level;
    game::LevelLayout Position;  // the board's rows of the position, the level's molecule
    HintBudget Budget;
    std::vector<game::Move> OptimalSolution;
};

// The question for `position` on `level`. Every cell byte is kept as it is (a level file of the
// player's own may hold any byte but the end of a line). The budget's threads are not asked: the
// one who answers knows how many it has.
std::string FormatHintQuestion(const game::LevelLayout& level, const game::GameState& position,
                               const HintBudget& budget, const std::vector<game::Move>& optimalSolution = {});

// Reads a question as FormatHintQuestion writes it; none, with what is wrong in `problem`, for
// anything else.
std::optional<HintQuestion> ParseHintQuestion(std::string_view text, std::string& problem);

// The answer: the status, the count, the positions searched and the seconds taken, the first
// move and, when proven, the whole way. Seconds, here and in the budget, are kept to the
// microsecond.
std::string FormatHintAnswer(const Hint& hint);

// An answer read back. A helper that could not work the hint out at all (the worker did not
// load, the question was damaged) answers with a failure instead, in words for the player.
struct HintReply {
    std::optional<Hint> Answer;
    std::string Failure;
};

// The failure's answer, as the page's worker or its script sends it.
std::string FormatHintFailure(std::string_view problem);

// Reads what FormatHintAnswer or FormatHintFailure wrote. Anything else is a failure that says
// the answer could not be read.
HintReply ParseHintReply(std::string_view text);

}  // namespace velmor::solver
