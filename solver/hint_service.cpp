// The hint service: a question read, the level's engine made when the level is new, the answer
// written.
#include "solver/hint_service.h"

#include <exception>

#include "solver/hint_wire.h"
#include "solver/solver.h"

namespace velmor::solver {

HintService::HintService() = default;
HintService::~HintService() = default;

std::string HintService::Answer(std::string_view question) {
    std::string problem;
    const std::optional<HintQuestion> asked = ParseHintQuestion(question, problem);
    if (!asked) return FormatHintFailure("the hint's question could not be read: " + problem);
    try {
        const bool sameLevel = engine_ && engine_->Level().BoardLines == asked->Level.BoardLines &&
                               engine_->Level().MoleculeLines == asked->Level.MoleculeLines;
        if (!sameLevel) engine_ = std::make_unique<HintEngine>(asked->Level);
        if (engine_->OptimalSolution() != asked->OptimalSolution) engine_->KnowOptimalSolution(asked->OptimalSolution);
        const game::GameState position = StateOfLevel(asked->Position);
        const Hint hint = engine_->For(position, asked->Budget);
        engine_->Keep(position, hint);
        return FormatHintAnswer(hint);
    } catch (const std::exception& error) {
        // Memory that ran out while the tables were made, most likely; the next question starts
        // from nothing.
        engine_.reset();
        return FormatHintFailure(std::string("the hint could not be worked out: ") + error.what());
    }
}

}  // namespace velmor::solver
