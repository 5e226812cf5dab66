// The one record of game data: every field the rules, the drawing and the input handlers share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmor::game {

// Cell codes are single bytes read as characters.
inline constexpr std::uint8_t kFloor = '0';
inline constexpr std::uint8_t kWall = '1';

// The board's and the molecule's capacities. Rows and columns count from 1; index 0 of a row is
// its length byte, as in a length-prefixed string, so that cell c of row r is Board[r][c].
inline constexpr int kBoardRowsMax = 16;
inline constexpr int kBoardColsMax = 15;
inline constexpr int kMoleculeRowsMax = 8;
inline constexpr int kMoleculeColsMax = 8;

// The byte counters (BoardRows, BoardWidth, ...) can count every row and column of the grids.
static_assert(kBoardRowsMax <= UINT8_MAX && kBoardColsMax <= UINT8_MAX && kMoleculeRowsMax <= UINT8_MAX &&
                  kMoleculeColsMax <= UINT8_MAX,
              "a byte counts the rows and columns");

using BoardGrid = std::array<std::array<std::uint8_t, kBoardColsMax + 1>, kBoardRowsMax + 1>;
using MoleculeGrid = std::array<std::array<std::uint8_t, kMoleculeColsMax + 1>, kMoleculeRowsMax + 1>;

// Windows virtual-key codes; the mouse handler uses the same numbers as its command codes.
inline constexpr std::uint16_t kKeyEnter = 13;
inline constexpr std::uint16_t kKeyCtrl = 17;
inline constexpr std::uint16_t kKeyEsc = 27;
inline constexpr std::uint16_t kKeySpace = 32;
inline constexpr std::uint16_t kKeyPgUp = 33;
inline constexpr std::uint16_t kKeyPgDn = 34;
inline constexpr std::uint16_t kKeyLeft = 37;
inline constexpr std::uint16_t kKeyUp = 38;
inline constexpr std::uint16_t kKeyRight = 39;
inline constexpr std::uint16_t kKeyDown = 40;
// The keys of the game's additions, which the original game leaves without a use on the board.
inline constexpr std::uint16_t kKeyBackspace = 8;
inline constexpr std::uint16_t kKeyI = 73;
inline constexpr std::uint16_t kKeyL = 76;
inline constexpr std::uint16_t kKeyR = 82;
inline constexpr std::uint16_t kKeyU = 85;
inline constexpr std::uint16_t kKeyY = 89;
inline constexpr std::uint16_t kKeyZ = 90;
inline constexpr std::uint16_t kKeyF1 = 112;
inline constexpr std::uint16_t kKeyF2 = 113;
inline constexpr std::uint16_t kKeyF5 = 116;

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

// The atom test shared by the jump search, selection and the mouse: neither floor nor wall.
constexpr bool IsAtom(std::uint8_t code) { return code != kFloor && code != kWall; }

// The level chooser's cyclic step, shared by PgUp/PgDn and the two chooser buttons.
std::uint8_t ChooserStepUp(std::uint8_t chosen, std::uint8_t levelCount);
std::uint8_t ChooserStepDown(std::uint8_t chosen, std::uint8_t levelCount);

// The values the startup sequence gives the game fields, in the order it sets them.
void SetInitialValues(GameState& state);

}  // namespace velmor::game
