// The driver's `state` line: the game's fields and the platform's side as one JSON object.
#pragma once

#include <string>

#include "app/game_form.h"
#include "platform/headless/headless_application.h"

namespace velmor::tools {

// One line of JSON, without a line break.
std::string StateJson(const app::TGameForm& form, const platform::HeadlessApplication& app);

}  // namespace velmor::tools
