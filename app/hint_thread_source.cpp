// The desktop's hints: the solver's hint runner on a thread of its own, whose answers cross to the
// event thread as posted events.
#include <memory>
#include <utility>

#include "app/hint_source.h"
#include "platform/application.h"
#include "solver/hint_runner.h"

namespace velmor::app {
namespace {

class ThreadHintSource : public HintSource {
public:
    ThreadHintSource(platform::Application& app, Answer answer)
        : alive_(std::make_shared<Answer>(std::move(answer))),
          // The answer comes on the runner's thread and only crosses to the event thread there;
          // a source that has gone meanwhile (with its form) has taken its answer with it, which
          // the weak pointer sees.
          runner_([&app, weak = std::weak_ptr<Answer>(alive_)](std::uint64_t question, const solver::Hint& hint) {
              app.PostFromAnyThread([weak, question, view = ViewOfHint(hint)] {
                  if (const std::shared_ptr<Answer> alive = weak.lock()) {
                      (*alive)(question, view);
                  }
              });
          }) {}

    std::uint64_t Ask(const game::LevelLayout& level, const game::GameState& position, double seconds,
                      std::uint64_t positions, const std::vector<game::Move>& optimalSolution) override {
        solver::HintBudget budget;
        budget.Seconds = seconds;
        budget.Positions = positions;
        return runner_.Ask(level, position, budget, optimalSolution);
    }

    void Drop() override { runner_.Drop(); }

private:
    std::shared_ptr<Answer> alive_;
    solver::HintRunner runner_;
};

}  // namespace

std::unique_ptr<HintSource> MakeHintSource(platform::Application& app, HintSource::Answer answer) {
    return std::make_unique<ThreadHintSource>(app, std::move(answer));
}

}  // namespace velmor::app
