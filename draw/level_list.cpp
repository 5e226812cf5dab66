// The level list and the help screen of the game's additions.
#include "draw/level_list.h"

#include <cstdio>

#include "draw/board.h"

namespace velmor::draw {
namespace {

// Levels count from 1, so one is taken off before the division: levels 1 to kListPerPage give page
// 0 and the next one gives page 1. Pages count from 0 here; the title adds 1 for the reader.
int PageOf(int level) { return (level - 1) / kListPerPage; }

// The top of the offers' boxes, below the list's two lines of keys.
constexpr int kOfferTop = 513;

// Whatever is not Optimal counts as Best, here as in OfferLabel and PlaybackOfferBox. A third kind
// of offer would need a case in all three and a place in the loops that list the offers.
bool Offered(const LevelListView& view, PlaybackOffer offer) {
    return offer == PlaybackOffer::Optimal ? view.OfferOptimal : view.OfferBest;
}

const char* OfferLabel(PlaybackOffer offer) {
    return offer == PlaybackOffer::Optimal ? "S: the best solution" : "Y: your best";
}

// Where a text of the screens starts: their own font, set in full, since the screens follow
// whatever drawing ran before them.
void UseListFont(platform::Canvas& canvas, int size, bool bold) {
    // The fixed pitch matters: the padded columns of LevelRowText and the key column of the help
    // line up by character count. The colour is not set here, so each caller chooses its own.
    canvas.Font.Name = "Courier new";
    canvas.Font.Size = size;
    canvas.Font.Bold = bold;
}

}  // namespace

// The box depends only on the level's place within its page, filled down one column and then the
// next: index kListRowsPerColumn lands at column 1, row 0. Levels a whole page apart share a box,
// so callers must check the page first. The 4 pixels taken off the width leave a gap between
// columns that belongs to no level.
game::Box LevelRowBox(int level) {
    const int index = (level - 1) % kListPerPage;
    const int column = index / kListRowsPerColumn;
    const int row = index % kListRowsPerColumn;
    const int left = kListLeft + column * kListColumnWidth;
    const int top = kListTop + row * kListRowHeight;
    return game::Box{left, top, left + kListColumnWidth - 4, top + kListRowHeight};
}

// Only rows on the chosen level's page are tested, since that is the page DrawLevelList shows.
// Right and bottom edges are excluded, so a point on the border of two stacked rows belongs to the
// lower one.
std::optional<int> LevelAt(const LevelListView& view, int x, int y) {
    const int page = PageOf(view.Chosen);
    for (const LevelListRow& row : view.Rows) {
        if (PageOf(row.Level) != page) continue;
        const game::Box box = LevelRowBox(row.Level);
        if (x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom) return row.Level;
    }
    return std::nullopt;
}

std::string LevelRowText(const LevelListRow& row) {
    char text[96];
    const std::string best = row.Best > 0 ? "best " + std::to_string(row.Best) : "";
    const std::string par = row.Par > 0 ? "par " + std::to_string(row.Par) : "";
    // The name is cut and padded to 24 characters, but the two results are only padded: "best 123"
    // fills its 8 exactly, while "best 1000" pushes the par one place right. A result of zero or
    // less leaves its column blank. Hinted shows only on a solved level.
    std::snprintf(text, sizeof text, "%c%-24.24s %-8s %-6s", row.Solved ? (row.Hinted ? '+' : '*') : ' ',
                  row.Name.c_str(), best.c_str(), par.c_str());
    return text;
}

void DrawLevelList(platform::Canvas& canvas, const LevelListView& view) {
    ClearWindow(canvas);
    UseListFont(canvas, 16, true);
    canvas.Brush.Color = platform::clBlack;
    canvas.Font.Color = platform::clYellow;
    // The number of rows stands in for the highest level number, which relies on the rows being
    // levels 1 to n without gaps.
    const int pages = view.Rows.empty() ? 1 : PageOf(static_cast<int>(view.Rows.size())) + 1;
    std::string title = " Levels ";
    if (pages > 1) title += "(page " + std::to_string(PageOf(view.Chosen) + 1) + " of " + std::to_string(pages) + ") ";
    canvas.TextOut(kListLeft, 14, title);
    UseListFont(canvas, 10, false);
    canvas.Font.Color = platform::clAqua;
    canvas.TextOut(kListLeft + 150, 22, "* solved  + after a hint  best: yours  par: the fewest possible");

    for (const LevelListRow& row : view.Rows) {
        if (PageOf(row.Level) != PageOf(view.Chosen)) continue;
        const game::Box box = LevelRowBox(row.Level);
        const bool chosen = row.Level == view.Chosen;
        // Pen and brush share one colour, so the box shows no outline. Both are set for every row,
        // or the chosen row's yellow would run on into the rows after it.
        canvas.Brush.Color = chosen ? platform::clYellow : platform::clBlack;
        canvas.Pen.Color = chosen ? platform::clYellow : platform::clBlack;
        DrawBox(canvas, box);
        canvas.Font.Color = chosen ? platform::clBlack : row.Solved ? platform::clLime : platform::clAqua;
        canvas.Font.Bold = row.InPlay;
        canvas.TextOut(box.Left + 4, box.Top + 2, LevelRowText(row));
    }
    // The last row drawn may have been the chosen one or the one in play, so its yellow and bold
    // are undone before the fixed lines below.
    canvas.Font.Bold = false;
    canvas.Brush.Color = platform::clBlack;
    canvas.Pen.Color = platform::clBlack;
    canvas.Font.Color = platform::clWhite;
    canvas.TextOut(kListLeft, 480, "Arrows or a click choose a level, Enter or a second click starts it.");
    canvas.TextOut(kListLeft, 500, "Esc or L goes back to the level in play. Bold: the level in play.");

    // The offers of the chosen level, each in a box that a press takes.
    UseListFont(canvas, 10, true);
    // A message hides the offers, and PlaybackOfferAt refuses presses under the same condition;
    // the two must change together, or a press could take a box that is not shown.
    const bool offers = view.Message.empty() && (view.OfferOptimal || view.OfferBest);
    if (!offers) {
        canvas.Font.Color = view.Message.empty() ? platform::clAqua : platform::clYellow;
        // With no offers to box, PlaybackOfferLine can return only the message or the advice to
        // win the level.
        canvas.TextOut(kListLeft, kOfferTop + 2, PlaybackOfferLine(view));
        canvas.Font.Bold = false;
        return;
    }
    for (const PlaybackOffer offer : {PlaybackOffer::Optimal, PlaybackOffer::Best}) {
        if (!Offered(view, offer)) continue;
        const game::Box box = PlaybackOfferBox(offer);
        canvas.Pen.Color = platform::clLime;
        canvas.Brush.Color = platform::clBlack;
        DrawBox(canvas, box);
        canvas.Font.Color = platform::clLime;
        canvas.TextOut(box.Left + 4, box.Top + 2, OfferLabel(offer));
    }
    canvas.Pen.Color = platform::clBlack;
    canvas.Font.Color = platform::clWhite;
    canvas.Font.Bold = false;
    canvas.TextOut(PlaybackOfferBox(PlaybackOffer::Best).Right + 8, kOfferTop + 2, "shown move by move");
}

// Drawing and pressing both use these boxes. Each offer keeps its place even when the other is
// absent: the first spans 210 pixels from kListLeft, then come 8 pixels of gap and 142 for the
// second.
game::Box PlaybackOfferBox(PlaybackOffer offer) {
    return offer == PlaybackOffer::Optimal ? game::Box{kListLeft, kOfferTop, kListLeft + 210, kOfferTop + 19}
                                           : game::Box{kListLeft + 218, kOfferTop, kListLeft + 360, kOfferTop + 19};
}

std::optional<PlaybackOffer> PlaybackOfferAt(const LevelListView& view, int x, int y) {
    if (!view.Message.empty()) return std::nullopt;
    for (const PlaybackOffer offer : {PlaybackOffer::Optimal, PlaybackOffer::Best}) {
        const game::Box box = PlaybackOfferBox(offer);
        if (Offered(view, offer) && x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom) return offer;
    }
    return std::nullopt;
}

std::string PlaybackOfferLine(const LevelListView& view) {
    if (!view.Message.empty()) return view.Message;
    std::string line;
    for (const PlaybackOffer offer : {PlaybackOffer::Optimal, PlaybackOffer::Best}) {
        // The separator is made a std::string first because two plain character pointers cannot be
        // joined with +. Both offers give "S: the best solution  Y: your best  shown move by
        // move".
        if (Offered(view, offer)) line += std::string(line.empty() ? "" : "  ") + OfferLabel(offer);
    }
    return line.empty() ? "Win this level to see its best solution here, move by move." : line + "  shown move by move";
}

void DrawPlaybackLine(platform::Canvas& canvas, const std::string& line) {
    // The line has the room below the last row that the window shows whole; it is cleared first,
    // since a shorter line follows a longer one.
    canvas.Brush.Color = platform::clBlack;
    // The pen is blackened too, since DrawBox outlines with it and would otherwise leave a frame
    // around the cleared strip.
    canvas.Pen.Color = platform::clBlack;
    DrawBox(canvas, game::Box{game::CellLeft(1), kPlaybackLineAt.Y - 2, game::kClientWidth, game::kClientHeight});
    UseListFont(canvas, 10, true);
    canvas.Font.Color = platform::clYellow;
    canvas.TextOut(kPlaybackLineAt.X, kPlaybackLineAt.Y, line);
    canvas.Font.Color = platform::clAqua;
    canvas.Font.Bold = false;
}

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. The layout carries meaning: DrawHelp takes a line without a leading space as a heading,
// apart from the closing one.
const std::vector<std::string>& HelpLines() {
    static const std::vector<std::string> lines = {
        "The goal",
        "  Slide the atoms until they stand as the molecule beside the board shows,",
        "  anywhere on the board. An atom slides until the next cell is not floor.",
        "Keys",
        "  Arrows                 move the cursor; an atom picked up slides",
        "  Ctrl+arrow             jump to the next atom in that direction",
        "  Enter                  pick up the atom under the cursor, or put it down",
        "  U, Backspace, Ctrl+Z   undo the last move (or restart)",
        "  R, Ctrl+Y              redo what was undone",
        "  F5                     start the level in play again (undo takes it back)",
        "  PgUp, PgDn, Space      choose a level, start the chosen level",
        "  L                      the list of levels and your progress; there S shows",
        "                         a won level's best solution, Y your best, move by move",
        "  H                      the best results of the level",
        "  I, F2                  a hint: the moves to go, then the move, then it is played",
        "  F1, ?                  this help",
        "  Esc                    quit (the game is saved as it stands)",
        "Mouse",
        "  A click on an atom picks it up; a click in line with it slides it there.",
        "  The arrows beside the level number choose a level, \"space\" starts it,",
        "  \"High scores\" shows the results. The buttons below the picture do what",
        "  their keys do. Releasing the right button quits.",
        "The panel",
        "  Step: the moves on the board. Level: the level to start next.",
        "  Below: the name and the picture of the molecule to build, and your name.",
        "Any key or a click closes this help.",
    };
    return lines;
}

void DrawHelp(platform::Canvas& canvas) {
    ClearWindow(canvas);
    canvas.Brush.Color = platform::clBlack;
    UseListFont(canvas, 16, true);
    canvas.Font.Color = platform::clYellow;
    canvas.TextOut(kListLeft, 14, " Help ");
    int y = 50;
    for (const std::string& line : HelpLines()) {
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix "Any key". Rewording the closing line in HelpLines without changing it here would
        // turn that line into a heading.
        const bool heading = !line.empty() && line[0] != ' ' && line.rfind("Any key", 0) != 0;
        UseListFont(canvas, 10, heading);
        canvas.Font.Color = heading ? platform::clLime : platform::clAqua;
        canvas.TextOut(kListLeft, y, line);
        // The 26 lines start at 50 and step by 18, which puts the last at 50 + 25 * 18 = 500; each
        // added line moves the end down by another 18 pixels.
        y += 18;
    }
}

}  // namespace velmor::draw
