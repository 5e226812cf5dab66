// The high-score file: reading it, one level's table, the records and the safe rewrite.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "game/text_lines.h"

namespace velmor::scores {

inline constexpr const char* kScoreFileName = "VELMORRES.TXT";

// Only this many characters of each line of the file reach memory.
inline constexpr std::size_t kScoreLineCapacity = 16;
// The name takes the first 10 characters of a record, the move count the next 5.
inline constexpr std::size_t kRecordNameWidth = 10;
inline constexpr std::size_t kRecordMovesWidth = 5;
// The largest count the move field can hold; longer games are recorded as this many moves.
inline constexpr std::int32_t kRecordMovesMax = 99999;
// How long a save waits for another game's save to end before it gives up for now: long
// enough for another game's save of a usual file, short enough not to hold up the window.
inline constexpr std::chrono::milliseconds kSaveLockPatience{200};
static_assert(kRecordNameWidth + kRecordMovesWidth <= kScoreLineCapacity, "a record reads back whole");
static_assert(
    [] {
        std::size_t digits = 0;
        for (std::int32_t n = kRecordMovesMax; n > 0; n /= 10) ++digits;
        return digits;
    }() == kRecordMovesWidth,
    "the largest count fills the move field exactly");
// A file of more lines than this was not written by the game, which adds at most seven lines a
// level; it is refused rather than held in memory line by line.
inline constexpr std::size_t kScoreLinesMax = 1'000'000;

// A header line opens a section: its first character is "*". An empty line is never a header.
bool IsHeaderLine(std::string_view line);

// The header texts the program writes itself: "*Level k" opens level k's section and "*End"
// closes the last one. Other header texts in a file are carried along untouched.
std::string LevelHeaderText(int level);
inline constexpr const char* kEndHeaderText = "*End";

// One result as a 15-character line: the name padded with blanks to 10 characters, then the
// move count right-aligned in 5. Counts above 99999 are written as 99999 and negative counts as
// 0, and a name longer than 10 characters is cut, so that the record always keeps its 15
// characters and its count reads back as written. RecordResult cleans the name first.
std::string ScoreRecord(std::string_view name, std::int32_t steps);

// The move count of a table entry, read from characters 11 to 15: leading blanks, an optional
// sign, then decimal digits up to the first other character. No digit at all gives 0.
std::int32_t RecordMoves(std::string_view entry);

// A well-formed file for levelCount levels: a header for every level and one after the last.
std::vector<std::string> FreshScoreLines(int levelCount);

// The text of a file with these lines, each followed by CR LF.
std::string ScoreFileText(const std::vector<std::string>& lines);

// Reads the whole file into state.ScoreLines, each line cut to its first 16 characters, piece
// by piece so that a long line costs no memory. Lines end at CR LF, LF or CR alone, and a
// byte-order mark before the first line is skipped (game/text_lines.h). The file is read as
// SafeReplace leaves it: a rewrite that a killed save left unfinished counts as done, and is
// finished now where the file may be written. A missing file gives no lines. A file that is
// there but cannot be read (a folder, a pipe, a link that is not followed, a read error, more
// than kScoreLinesMax lines) also gives no lines, sets state.ScoreFileRefused so that no save of
// this run replaces it, and the report says why. Nothing is thrown.
game::TextFileReport ReadScoreFile(game::GameState& state, const std::string& path);

// What the player is told when the file could not be read at startup.
std::string RefusedScoreFileMessage(const std::string& path, const std::string& problem);

// Fills state.ScoreTable with the section of level state.ScoreLevel: every line after the
// level's header up to the next header or the end of the file, however many there are. Level 0
// or a level without a header gives an empty table. ScoreCount follows the table's size (held
// at 255 for a longer section); ScoreTable is what counts.
void LoadScoreTable(game::GameState& state);

// Sets ScoreCount to the size of ScoreTable, held at 255 for a longer table.
void UpdateScoreCount(game::GameState& state);

// The lines SaveScoreFile writes: state.ScoreLines with the section of level ScoreLevel replaced
// by ScoreTable. Headers that are missing are added at the end, so that every level up to
// ScoreLevel and up to LevelCount has its header and one more header closes the last section;
// no empty padding line is ever made and no line of ScoreLines is dropped. Every line is cut to
// 16 characters; a table entry that begins with "*" gets a blank in its place, and carriage
// returns, line feeds and Ctrl-Z characters become blanks, so that no entry can split a line,
// open a section or end the file.
std::vector<std::string> SavedScoreLines(const game::GameState& state);

// What a save did. A failure keeps the new lines in ScoreLines all the same, so that nothing is
// lost for the rest of the run, and Message names the file and the problem. Busy tells that
// another game held the file's lock for longer than the save would wait: a later save may well
// succeed.
struct SaveOutcome {
    bool Saved = true;
    bool Busy = false;
    std::string Message;
};

// The lines a save writes when the file on disk no longer holds what state.ScoreLines holds,
// because another game or the player changed it: the file's lines, with the headers added as
// SavedScoreLines adds them, and every result of state.UnsavedResults merged into its level's
// section by the rule of best results. No record that the file holds is dropped, except one
// that a better result pushes out of a full table.
std::vector<std::string> MergedScoreLines(std::vector<std::string> lines, const game::GameState& state);

// Saves the high scores through SafeReplace (scores/safe_replace.h), as one critical section
// among all games that use the file: the file's own lock is taken, waiting at most
// lockPatience for another game's save, the file is read again, and
// - when it still holds state.ScoreLines, SavedScoreLines is written;
// - when another game has changed it, MergedScoreLines is written, so that no game drops a
//   record that another one saved.
// Where no file is yet, each game that finds none may make one; a game that finds one made
// meanwhile begins again and merges into it.
// The new lines replace ScoreLines in place and are written from there a piece at a time, so
// that a save holds no second copy of a long file, neither as lines nor as text. The file is
// replaced by a new one renamed over it or, where no file can be made beside it or the folder
// lets only the file's owner replace it, rewritten in
// place through a journal behind a Ctrl-Z, so that as ReadScoreFile reads it the file is always
// either the old one or the new one. Whatever the file holds from its first Ctrl-Z on, which no
// reading takes, is written back behind the lines byte for byte, so that no line after a stray
// mark is ever lost; a file with more than 16 MB there is not saved. A link is followed only
// when the player or the folder's owner made it. A file that is marked read-only, cannot be
// read, or could not be read at startup is never replaced, and one that already holds the new
// lines is left alone.
// Afterwards ScoreLines holds the lines written and ScoreTable the section of ScoreLevel; when
// the file cannot be written, ScoreLines receives the new lines all the same and the results
// stay unsaved, so that a later save may still store them. Nothing is thrown.
SaveOutcome SaveScoreFile(game::GameState& state, const std::string& path,
                          std::chrono::milliseconds lockPatience = kSaveLockPatience);

// What a save comes to that never began because another game held, for longer than the save
// would wait, a lock that lives outside the file (a browser's lock shared by its pages): the
// same as SaveScoreFile's when the lock beside the file stays held. The new lines are kept in
// ScoreLines and the results stay unsaved, so that a later save may still store them.
SaveOutcome LockedOutSave(game::GameState& state, const std::string& path);

// Lets the window tell the player about the first failed save of a run and stay quiet about
// the ones after it, since the panel saves again on every repaint. A save that found the lock
// held is told once on its own: it is no reason to hide a later failure of another kind.
class SaveFailureNotice {
public:
    // The message to show when this outcome is the run's first failure of its kind; nothing
    // otherwise.
    std::optional<std::string> Take(const SaveOutcome& outcome);
    bool Told() const { return told_ || busyTold_; }
    // The player has been told already in another way: later failures stay quiet.
    void MarkTold() { told_ = true; }

private:
    bool told_ = false;
    bool busyTold_ = false;
};

}  // namespace velmor::scores
