// Runs a script of driver commands against a form on the headless backend.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "platform/form.h"
#include "platform/headless/headless_application.h"

namespace velmor::tools {

// Exit statuses of the driver.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;      // a command could not be carried out (a shot not written)
inline constexpr int kExitScriptError = 2;  // a line is no valid command

// Reads commands from `in` and carries them out on `form`, which `app.Run` has already started.
// `state` prints the text that `stateJson` makes, on a line of its own. When the program ends,
// prints "ended" and stops. Errors go to `err`, naming the line by number and its text.
int RunScript(std::istream& in, std::ostream& out, std::ostream& err, platform::HeadlessApplication& app,
              platform::Form& form, const std::function<std::string()>& stateJson);

}  // namespace velmor::tools
