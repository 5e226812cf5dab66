// The strip of controls below the picture.
#include "draw/strip.h"

#include <string>

#include "draw/board.h"

namespace velmor::draw {
namespace {

// Words and paints the strip, and finds the button under a point. Painting and hit testing both
// take their rectangles from StripButtonBox, so a button is pressed exactly where it is drawn.
// HintMessage and ParMessage only build text; it reaches the strip when a caller puts it in the
// view's Message. Nothing is kept between calls, and each DrawStrip repaints the strip from the
// view it is given.
constexpr int kButtonWidth = 86;
constexpr int kButtonGap = 6;
constexpr int kButtonTop = 6;
constexpr int kButtonHeight = 28;
// With six buttons this is 6 + 6 * 92 + 4 = 562, ten pixels right of the last button's edge at
// 552. It follows the size of kStripButtons, so another button pushes the score text right.
constexpr int kScoreLeft = kButtonGap + static_cast<int>(kStripButtons.size()) * (kButtonWidth + kButtonGap) + 4;
constexpr int kMessageTop = kButtonTop + kButtonHeight + 6;
constexpr platform::TColor kStripColour = platform::RGB(32, 32, 48);

std::string MovesWord(int moves) { return std::to_string(moves) + (moves == 1 ? " move" : " moves"); }

const char* DirectionWord(game::Direction dir) {
    switch (dir) {
        case game::Direction::Up: return "up";
        case game::Direction::Down: return "down";
        case game::Direction::Left: return "left";
        case game::Direction::Right: return "right";
    }
    return "";
}

std::string MoveWords(const game::Move& move) {
    return "the atom at row " + std::to_string(move.Cell.Row) + ", column " + std::to_string(move.Cell.Col) + " " +
           DirectionWord(move.Dir);
}

}  // namespace

std::string HintMessage(int stage, const std::optional<HintView>& answer) {
    // Stage 0 means no hint was asked for, so the line stays empty even if an answer is present.
    if (stage <= 0) return {};
    if (!answer) return "Hint: thinking...";
    switch (answer->What) {
        case HintView::Kind::NoWay: return "Hint: the molecule can no longer be built from here; undo or restart (F5)";
        case HintView::Kind::NotThisLevel: return "Hint: this board is not a position of the level in play";
        case HintView::Kind::Unavailable: return "Hint: no hint can be worked out here: " + answer->Problem;
        case HintView::Kind::Proven: {
            std::string text = "Hint: " + MovesWord(answer->Moves) + " to go";
            if (stage >= 2 && answer->First) text += "; move " + MoveWords(*answer->First) + " (I plays it)";
            return text;
        }
        case HintView::Kind::NotProven: {
            std::string text = "Hint: no proof found in time; at least " + MovesWord(answer->Moves) + " to go";
            // The move is worded as a suggestion here, because First is only a guess without a
            // proof; stage 1 leaves it out in both cases.
            if (stage >= 2 && answer->First) text += "; try " + MoveWords(*answer->First) + " (not proven)";
            return text;
        }
    }
    return {};
}

std::string ParMessage(int moves, int par, bool replayed) {
    const std::string result = MovesWord(moves) + ", par " + std::to_string(par);
    if (moves == par) return result + ": perfect";
    if (moves > par) return result;
    // Reached only below par: with 9 moves against a par of 10, a replay that wins puts the blame
    // on the par, otherwise on the moves.
    if (replayed) return result + "? The stored par is wrong: your moves, played again, win in " + MovesWord(moves);
    return result + "? Your moves do not win again when replayed; the par stands";
}

game::Box StripButtonBox(std::size_t index) {
    const int left = kButtonGap + static_cast<int>(index) * (kButtonWidth + kButtonGap);
    return game::Box{left, kButtonTop, left + kButtonWidth, kButtonTop + kButtonHeight};
}

std::optional<std::size_t> StripButtonAt(int x, int y) {
    for (std::size_t i = 0; i < kStripButtons.size(); ++i) {
        const game::Box box = StripButtonBox(i);
        // Right and bottom edges are exclusive: button 0 covers x 6 to 91, and 92 to 97 is the
        // gap. Idle buttons are found too, since the view is not consulted here.
        if (x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom) return i;
    }
    return std::nullopt;
}

void DrawStrip(platform::Canvas& strip, const StripView& view) {
    strip.Brush.Color = kStripColour;
    strip.Pen.Color = kStripColour;
    // Covers the previous message and scores, which may have been longer; the pen has the fill's
    // colour, so no frame shows.
    strip.Rectangle(0, 0, game::kClientWidth, kStripHeight);
    strip.Font.Name = "Arial";
    strip.Font.Size = 10;
    for (std::size_t i = 0; i < kStripButtons.size(); ++i) {
        const StripButton& button = kStripButtons[i];
        const bool idle = (button.Key == keys::kKeyU && !view.CanUndo) ||
                          (button.Key == keys::kKeyR && !view.CanRedo) || (button.Key == keys::kKeyI && !view.CanHint);
        const game::Box box = StripButtonBox(i);
        strip.Brush.Color = platform::clSilver;
        strip.Pen.Color = platform::clWhite;
        DrawBox(strip, box);
        strip.Font.Bold = true;
        strip.Font.Color = idle ? platform::clGray : platform::clBlack;
        strip.TextOut(box.Left + 6, box.Top + 6, button.Label);
        // The key at the button's right end, in the regular face.
        strip.Font.Bold = false;
        strip.Font.Color = idle ? platform::clGray : platform::clNavy;
        // Measured after the switch to the regular face, so that the key's name ends six pixels
        // inside the right edge whatever its length.
        const int keyWidth = strip.TextWidth(button.KeyName);
        strip.TextOut(box.Right - 6 - keyWidth, box.Top + 6, button.KeyName);
    }
    strip.Brush.Color = kStripColour;
    strip.Font.Bold = false;
    strip.Font.Color = platform::clAqua;
    const std::string best = view.Best > 0 ? "Your best: " + std::to_string(view.Best) : "Your best: -";
    strip.TextOut(kScoreLeft, kButtonTop, best);
    // An unknown par leaves its line out, while an unsolved level still shows a dash for the best.
    if (view.Par > 0) {
        strip.TextOut(kScoreLeft, kButtonTop + 15, "Par: " + std::to_string(view.Par));
    }
    if (!view.Message.empty()) {
        strip.Font.Color = platform::clYellow;
        strip.TextOut(kButtonGap, kMessageTop, view.Message);
    }
}

}  // namespace velmor::draw
