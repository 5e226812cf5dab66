// Hints answered from questions in bytes (solver/hint_wire.h): what the page's hint worker runs,
// with the level's tables kept from one question to the next while the level stays the same.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "solver/hint.h"

namespace velmor::solver {

class HintService {
public:
    HintService();
    ~HintService();
    HintService(const HintService&) = delete;
    HintService& operator=(const HintService&) = delete;

    // The answer to a question, or a failure that says why the question could not be read.
    std::string Answer(std::string_view question);

private:
    std::unique_ptr<HintEngine> engine_;
};

}  // namespace velmor::solver
