// The page's hints: the question goes to the page's hint worker, a Web Worker that runs the
// solver in a WebAssembly module of its own; its answer comes back as an event of the page.
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/hint_source.h"
#include "platform/web/web_application.h"
#include "solver/hint_wire.h"

namespace velmor::app {
namespace {

class WorkerHintSource : public HintSource {
public:
    WorkerHintSource(platform::WebApplication& app, Answer answer) : app_(app), answer_(std::move(answer)) {
        app_.OnHintAnswer = [this](std::uint64_t question, bool failed, const std::string& text) {
            // A question replaced or dropped meanwhile is never answered, whatever the worker says.
            if (question != newest_) {
                return;
            }
            solver::HintReply reply;
            if (failed) {
                reply.Failure = text;
            } else {
                reply = solver::ParseHintReply(text);
            }
            answer_(question, ViewOfReply(reply));
        };
    }
    ~WorkerHintSource() override { app_.OnHintAnswer = nullptr; }
    WorkerHintSource(const WorkerHintSource&) = delete;
    WorkerHintSource& operator=(const WorkerHintSource&) = delete;

    // The page's question carries no solution yet, so the worker searches every position.
    std::uint64_t Ask(const game::LevelLayout& level, const game::GameState& position, double seconds,
                      std::uint64_t positions, const std::vector<game::Move>& optimalSolution) override {
        solver::HintBudget budget;
        budget.Seconds = seconds;
        budget.Positions = positions;
        newest_ = NextNumber();
        app_.AskHintWorker(newest_, solver::FormatHintQuestion(level, position, budget, optimalSolution));
        return newest_;
    }

    void Drop() override {
        newest_ = NextNumber();
        app_.DropHintWorkerQuestion();
    }

private:
    // The page carries the number as a 32-bit integer.
    std::uint64_t NextNumber() {
        counter_ = counter_ % 0x7fffffffu + 1;
        return counter_;
    }

    platform::WebApplication& app_;
    Answer answer_;
    std::uint64_t counter_ = 0;
    std::uint64_t newest_ = 0;
};

}  // namespace

std::unique_ptr<HintSource> MakeHintSource(platform::Application& app, HintSource::Answer answer) {
    // The page's program runs on the page's backend alone.
    auto* page = dynamic_cast<platform::WebApplication*>(&app);
    if (page == nullptr) {
        throw std::logic_error("the page's hints need the page's backend");
    }
    return std::make_unique<WorkerHintSource>(*page, std::move(answer));
}

}  // namespace velmor::app
