// The progress file: the player's name, the level in play with its moves, and the solved levels
// with the player's best solution of each, kept beside the high-score file.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/slide.h"

namespace velmor::scores {

inline constexpr const char* kProgressFileName = "VELMORSAVE.TXT";
// The first line of every progress file, which tells it from any other file.
inline constexpr std::string_view kProgressFirstLine = "Velmor progress 1";
// A file larger than this was not written by the game (44 levels of a few hundred moves each
// take some kilobytes); it is kept aside rather than read.
inline constexpr std::size_t kProgressBytesMax = 1 << 20;

struct Progress {
    // The mark of the level file the moves belong to (LevelSetMark); moves saved on one set of
    // levels mean nothing on another.
    std::string LevelSet;
    // The name box's text, Windows-1251 as the game holds it.
    std::string Name;
    // The level in play, 0 when none is saved; its history as History::Words gives it, how many
    // steps are on the board, the cursor, whether its atom is picked up, and whether it is won.
    int Level = 0;
    std::vector<std::string> Steps;
    std::size_t Done = 0;
    game::CellPos Cursor{2, 2};
    bool Selected = false;
    bool Won = false;
    // Every solved level and the player's best solution of it, the fewest moves, replayable.
    std::map<int, std::vector<game::Move>> Solved;
    // The solved levels whose best solution was won after the player had asked for a hint. A file
    // without any holds no line for them, as files did before there were hints.
    std::set<int> Hinted;
    // For a level file that comes without stored solutions: the levels whose fewest moves the game
    // has proven itself, each with an optimal solution (its length is the par). A file without any
    // holds no line for them, as files did before, and so does every file of the shipped levels.
    std::map<int, std::vector<game::Move>> ProvenPar;

    friend bool operator==(const Progress&, const Progress&) = default;
};

// The text of a progress file, lines ended by CR LF.
std::string ProgressText(const Progress& progress);

// Reads the text of a progress file. A file that is not one, or is damaged or cut short (its
// last line "end" missing), gives the problem, as words that follow the file's name.
struct ProgressParse {
    Progress Read;
    std::optional<std::string> Problem;
};
ProgressParse ParseProgress(std::string_view text);

// Records a solution of a level, `hinted` when it was won after a hint: it becomes the level's
// best when the level had none or a longer one, or one as long that was won after a hint while
// this one was not.
void RecordSolution(Progress& progress, int level, const std::vector<game::Move>& moves, bool hinted = false);

// The level file's mark: a checksum of its bytes, in 16 hexadecimal digits; none when it cannot
// be read.
std::optional<std::string> LevelSetMark(const std::string& levelFilePath);

// What reading or saving the file came to, and what to tell the player.
struct ProgressOutcome {
    // The progress as the file now holds it (after a save: what was written, this game's level in
    // play and the solved levels of every game that saved).
    Progress Now;
    bool Saved = false;
    bool Busy = false;  // another game held the lock for longer than the patience
    // A file that was no progress file of these levels, moved aside to KeptAs.
    std::string KeptAs;
    // A message naming the file and the problem; empty when there is nothing to tell.
    std::string Message;
};

// Reads the progress file at startup, under the lock that saves take, as SafeReplace leaves it.
// A missing file gives a fresh progress for these levels. A file that is no progress file, is
// damaged, or belongs to another level file is renamed aside (NAME.kept-N, never over another
// file), so that nothing of it is lost or overwritten, and the message says so; the progress
// then starts afresh.
ProgressOutcome LoadProgressFile(const std::string& path, const std::string& levelSet,
                                 std::chrono::milliseconds lockPatience);

// Saves `mine` whole through SafeReplace, as one critical section among all games: under the
// lock the file is read again, and the levels that another game has solved meanwhile are kept
// (for each level the shorter best solution), and so are the levels whose par another game has
// proven and this one has not, so that two games at once lose nothing; the level in play and the
// proofs this game holds (which it has checked against its level file) are this game's. A file that is found damaged or foreign is moved aside first, as at
// startup. Nothing is thrown.
ProgressOutcome SaveProgressFile(const std::string& path, const Progress& mine, std::chrono::milliseconds lockPatience);

}  // namespace velmor::scores
