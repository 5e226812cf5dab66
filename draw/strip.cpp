// The strip of controls below the picture.
#include "draw/strip.h"

#include <string>

#include "draw/board.h"

namespace velmor::draw {
namespace {

constexpr int kButtonWidth = 86;
constexpr int kButtonGap = 6;
constexpr int kButtonTop = 6;
constexpr int kButtonHeight = 28;
// Room is kept after the buttons for one more (a hint) before the best and the par.
constexpr int kScoreLeft = kButtonGap + 6 * (kButtonWidth + kButtonGap) + 4;
constexpr platform::TColor kStripColour = platform::RGB(32, 32, 48);

}  // namespace

game::Box StripButtonBox(std::size_t index) {
    const int left = kButtonGap + static_cast<int>(index) * (kButtonWidth + kButtonGap);
    return game::Box{left, kButtonTop, left + kButtonWidth, kButtonTop + kButtonHeight};
}

std::optional<std::size_t> StripButtonAt(int x, int y) {
    for (std::size_t i = 0; i < kStripButtons.size(); ++i) {
        const game::Box box = StripButtonBox(i);
        if (x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom) return i;
    }
    return std::nullopt;
}

void DrawStrip(platform::Canvas& strip, const StripView& view) {
    strip.Brush.Color = kStripColour;
    strip.Pen.Color = kStripColour;
    strip.Rectangle(0, 0, game::kClientWidth, kStripHeight);
    strip.Font.Name = "Arial";
    strip.Font.Size = 10;
    for (std::size_t i = 0; i < kStripButtons.size(); ++i) {
        const StripButton& button = kStripButtons[i];
        const bool idle = (button.Key == keys::kKeyU && !view.CanUndo) || (button.Key == keys::kKeyR && !view.CanRedo);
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
        const int keyWidth = strip.TextWidth(button.KeyName);
        strip.TextOut(box.Right - 6 - keyWidth, box.Top + 6, button.KeyName);
    }
    strip.Brush.Color = kStripColour;
    strip.Font.Bold = false;
    strip.Font.Color = platform::clAqua;
    const std::string best = view.Best > 0 ? "Your best: " + std::to_string(view.Best) : "Your best: -";
    strip.TextOut(kScoreLeft, kButtonTop, best);
    if (view.Par > 0) {
        strip.TextOut(kScoreLeft, kButtonTop + 15, "Par: " + std::to_string(view.Par));
    }
}

}  // namespace velmor::draw
