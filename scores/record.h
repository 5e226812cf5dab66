// Merging a new result into the table of a level's best results.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"

namespace velmor::scores {

// How many records the table grows to before a new result has to beat the worst one.
inline constexpr std::size_t kRecordsKept = 6;

// The name as it may stand in a record: without "*" and without control characters (which
// could open a section, split a line or end the file), and cut to the 10 characters of the
// record's name field. Blanks and every other character stay as given.
std::string RecordName(std::string_view name);

// Merges one record into a level's table by the rule of best results: while the table holds
// fewer than 6 entries the record is added; otherwise it replaces the entry with the highest
// move count (the first of several equal ones) when it needs strictly fewer moves. The table is
// then sorted by move count, fewest first, keeping entries with equal counts in their order, so
// that a new record goes after older ones with the same count. A longer table keeps its size.
void MergeRecord(std::vector<std::string>& table, const std::string& record);

// Merges the player's result (name, state.Steps) into state.ScoreTable: while the table holds
// fewer than 6 entries the record is added; otherwise it replaces the entry with the highest
// move count (the first of several equal ones) when it needs strictly fewer moves. The table is
// then sorted by move count, fewest first, keeping entries with equal counts in their order, so
// that a new result goes after older ones with the same count. A table of more than 6 entries
// keeps its size. Clears state.VictoryBanner; ScoreCount follows the table's size. The record is
// also kept among state.UnsavedResults until a save has stored it.
void RecordResult(game::GameState& state, std::string_view name);

}  // namespace velmor::scores
