// Where the game's hints are worked out: never on the event thread. The desktop asks the solver on
// a thread of its own (app/hint_thread_source.cpp); the page asks a Web Worker that runs the same
// solver in a WebAssembly module of its own (app/hint_worker_source.cpp), so that the page's own
// module carries no search. Both hand their answers to the event thread in the same form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "draw/strip.h"
#include "game/game_state.h"
#include "game/level_file.h"
#include "game/slide.h"
#include "solver/hint_wire.h"

namespace velmor::platform {
class Application;
}

namespace velmor::app {

class HintSource {
public:
    // Hears, on the event thread, the answer to a question by the number Ask returned. Only the
    // newest question is ever answered; a Drop means none is.
    using Answer = std::function<void(std::uint64_t question, const draw::HintView& answer)>;

    virtual ~HintSource() = default;

    // Asks for the hint of `position` on `level` (the level by its start), searching for at most
    // `seconds` and `positions` (0 for no limit); returns at once with the question's number.
    // `optimalSolution`, when not empty, is a solution of the level from its start known to be
    // optimal, which answers every position on it at once.
    virtual std::uint64_t Ask(const game::LevelLayout& level, const game::GameState& position, double seconds,
                              std::uint64_t positions, const std::vector<game::Move>& optimalSolution) = 0;
    // The position has changed: whatever is being worked out is stopped and never answered.
    virtual void Drop() = 0;
};

// What the strip shows of a solver's hint, and of a reply that carries a failure instead.
draw::HintView ViewOfHint(const solver::Hint& hint);
draw::HintView ViewOfReply(const solver::HintReply& reply);

// The hint source of this build of the program: the solver's thread, or the page's worker.
std::unique_ptr<HintSource> MakeHintSource(platform::Application& app, HintSource::Answer answer);

}  // namespace velmor::app
