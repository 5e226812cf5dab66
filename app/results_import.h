// High scores brought in from another game's score file (the page's import of the player's saved
// results): checked as the game reads its own file and merged as the results of two games are.
#pragma once

#include <string>

namespace velmor::app {

class TGameForm;

// Merges every record of the score file at `path` that this game does not hold yet into its high
// scores, and saves them; on the board the high-score panel of the level in play shows the result.
// Returns what the player is told: how many records were merged, or why none could be.
std::string ImportScoreFile(TGameForm& form, const std::string& path);

}  // namespace velmor::app
