// The game's state told in words, for the page's screen-reader region: the level and its name, the
// step count, what stands under the cursor and whether it is picked up, the victory and the record.
#pragma once

#include <string>

namespace velmor::app {

class TGameForm;

// One or two sentences in UTF-8; the same state always gives the same text, so that the page
// tells only what changed.
std::string SpokenState(const TGameForm& form);

}  // namespace velmor::app
