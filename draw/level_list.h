// The level list and the help screen: the two screens of the game's additions, drawn over the
// whole picture.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/layout.h"
#include "platform/canvas.h"

namespace velmor::draw {

// One level as the list shows it.
struct LevelListRow {
    int Level = 0;
    std::string Name;  // as the side panel names it, or "Level N" beyond the named levels
    bool Solved = false;
    bool Hinted = false;  // the best was won after a hint
    int Best = 0;         // the player's fewest moves; 0 when unsolved
    int Par = 0;          // the fewest moves possible; 0 when not known
    bool InPlay = false;
};

struct LevelListView {
    std::vector<LevelListRow> Rows;  // levels 1 to the level count, in order
    int Chosen = 1;                  // the level the cursor of the list stands on
    // What the list offers for the chosen level once it is solved: its fewest moves (when they are
    // known) and the player's best, each played move by move.
    bool OfferOptimal = false;
    bool OfferBest = false;
    // A line about the last offer taken that could not be shown; empty for none.
    std::string Message;
};

// The two offers, each with its box on the list's last line; a press in a box takes it.
enum class PlaybackOffer { Optimal, Best };
game::Box PlaybackOfferBox(PlaybackOffer offer);
// The offer whose box holds (x, y), when the view makes it; none elsewhere.
std::optional<PlaybackOffer> PlaybackOfferAt(const LevelListView& view, int x, int y);
// The list's last line as it stands: the offers, or why there are none yet, or the message.
std::string PlaybackOfferLine(const LevelListView& view);

// The line that says what a playback shows, below the board.
inline constexpr game::Point kPlaybackLineAt{180, 514};
void DrawPlaybackLine(platform::Canvas& canvas, const std::string& line);

// The list shows a page of two columns of kListRowsPerColumn levels; the page of the chosen level.
inline constexpr int kListRowsPerColumn = 22;
inline constexpr int kListPerPage = 2 * kListRowsPerColumn;
inline constexpr int kListTop = 52;
inline constexpr int kListRowHeight = 19;
inline constexpr int kListColumnWidth = 336;
inline constexpr int kListLeft = 8;

// The box of the row of `level` on the page of the chosen level; the same box the click tests.
game::Box LevelRowBox(int level);
// The level whose row holds (x, y) on the page that shows `chosen`; none outside the rows.
std::optional<int> LevelAt(const LevelListView& view, int x, int y);
// The list's text of one row: number and name, then whether it is solved, the best and the par.
std::string LevelRowText(const LevelListRow& row);

// The list over the whole picture: a title, the rows of the chosen level's page (solved ones in
// lime, the chosen one on yellow) and the keys that work in it.
void DrawLevelList(platform::Canvas& canvas, const LevelListView& view);

// The help over the whole picture: the goal, every key and the mouse, and what the side panel shows.
void DrawHelp(platform::Canvas& canvas);
// The help's lines, for the screen and for the tests that read it.
const std::vector<std::string>& HelpLines();

}  // namespace velmor::draw
