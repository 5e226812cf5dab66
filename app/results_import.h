// High scores and solved levels brought in from another game's score and progress files (the
// page's import of the player's saved results): checked as the game reads its own files and
// merged as the results of two games are.
#pragma once

#include <string>

namespace velmor::app {

class TGameForm;

// Merges every record of the score file at `path` that this game does not hold yet into its high
// scores, and saves them; on the board the high-score panel of the level in play shows the result.
// Returns what the player is told: how many records were merged, or why none could be.
std::string ImportScoreFile(TGameForm& form, const std::string& path);

// Merges the solved levels of the progress file at `path` (another game's of the same level file)
// into this game's progress as a save merges two games' files: each level keeps the shorter best
// solution of the two, and the level in play and the name stay this game's; then saves. The file
// is read as the game reads its own, and one that is damaged, foreign or of another level file is
// refused whole. Returns what the player is told.
std::string ImportProgressFile(TGameForm& form, const std::string& path);

// One of the player's files brought in, by its name: the score file or the progress file.
std::string ImportResultsFile(TGameForm& form, const std::string& path);

}  // namespace velmor::app
