// The one record of game data: every field the rules, the drawing and the input handlers share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/key_codes.h"
#include "game/cells.h"

namespace velmor::game {

// The game's command codes are the Windows virtual-key codes (kKeyEnter, kKeyLeft, ...), kept in
// common/key_codes.h with the platform's; the mouse handler gives the same numbers as its commands.
using namespace keys;

struct GameState {
    std::uint8_t Level = 0;
    std::uint8_t ChosenLevel = 0;
    std::uint8_t LevelCount = 0;
    std::uint8_t BoardRows = 0;
    std::uint8_t BoardWidth = 0;
    std::uint8_t MoleculeRows = 0;
    std::uint8_t MoleculeWidth = 0;
    BoardGrid Board{};
    MoleculeGrid Molecule{};
    std::uint8_t CursorRow = 0;
    std::uint8_t CursorCol = 0;
    std::uint8_t Selected = 0;
    std::int32_t Steps = 0;
    std::uint8_t Solved = 0;
    std::uint16_t KeyCode = 0;
    std::uint8_t TargetRow = 0;
    std::uint8_t TargetCol = 0;
    bool VictoryBanner = false;
    std::uint8_t ScorePanelShown = 0;
    std::uint8_t VictoryShown = 0;
    std::uint8_t TimerTicks = 0;
    std::uint8_t CtrlHeld = 0;
    std::uint8_t NameCommitted = 0;
    std::uint8_t ScoreLevel = 0;
    std::uint8_t ScoreCount = 0;
    // The high-score file in memory and the table of one level. Both are held whole, whatever
    // their length, so that no line of a long-played file is ever cut away.
    std::vector<std::string> ScoreLines;
    std::vector<std::string> ScoreTable;
    // The results recorded in this run that no save has stored in the high-score file yet. A
    // save merges them into the file as it then is, so that a result stays even when another
    // game has written the file in the meantime.
    struct UnsavedResult {
        std::uint8_t Level = 0;
        std::string Record;
        bool operator==(const UnsavedResult&) const = default;
    };
    std::vector<UnsavedResult> UnsavedResults;
    // The high-score file was there at startup but could not be read. It is then never written
    // during the run, since writing it would drop the records it holds.
    bool ScoreFileRefused = false;
    double DelayCount = 0.0;
    std::string StartDir;
};

// A board cell by position. Anything outside the level's rectangle reads as wall, so that no
// rule can step off the stored board, whatever the level file held.
std::uint8_t BoardCell(const GameState& state, int row, int col);

// A molecule cell by position; outside the molecule's rectangle it asks for nothing ("0").
std::uint8_t MoleculeCell(const GameState& state, int row, int col);

// The level chooser's cyclic step, shared by PgUp/PgDn and the two chooser buttons.
std::uint8_t ChooserStepUp(std::uint8_t chosen, std::uint8_t levelCount);
std::uint8_t ChooserStepDown(std::uint8_t chosen, std::uint8_t levelCount);

// Where the cursor stands at startup and at every level start: the first cell inside the walls
// that close every level in on its outer rows and columns.
inline constexpr std::uint8_t kStartCursorRow = 2;
inline constexpr std::uint8_t kStartCursorCol = 2;

// The values the startup sequence gives the game fields, in the order it sets them.
void SetInitialValues(GameState& state);

}  // namespace velmor::game
