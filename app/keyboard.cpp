// The window's key handlers: every key command of the board, the high-score panel and the victory screen.
#include "app/game_form.h"

#include "game/cursor.h"
#include "platform/application.h"

namespace velmor::app {
namespace {

// Turns key events into board commands. A key press is offered to the victory screen first, then
// the high-score panel, then the board, and the first taker ends it. State.KeyCode keeps the key,
// since the slide and the jump read their direction from it.
bool IsArrow(std::uint16_t key) { return game::DirectionOfKey(key).has_value(); }

}  // namespace

void TGameForm::FormKeyDown(std::uint16_t& key, platform::ShiftState shift) {
    State.KeyCode = key;
    screenKeyTaken_ = false;
    // The additions' screens take every key while they are up.
    if (Additions && Screen != AdditionScreen::None) {
        ScreenKeyDown(key);
        return;
    }
    if (State.VictoryShown == 1) {
        CloseVictoryScreen();
        return;
    }
    const bool closesPanel = key == game::kKeyEnter || key == game::kKeySpace || key == game::kKeyEsc;
    if (closesPanel && State.ScorePanelShown == 1) {
        CloseScorePanel();
        return;
    }
    if (key == game::kKeyEsc) {
        App().Terminate();
        return;
    }
    if (State.ScorePanelShown == 1) {
        return;
    }
    // The additions' keys are ones that do nothing on the board of the original game.
    if (Additions && AdditionKeyDown(key, shift)) {
        return;
    }
    if (key == game::kKeyCtrl) {
        State.CtrlHeld = 1;
        return;
    }
    if (key == game::kKeyPgUp || key == game::kKeyPgDn) {
        StepChooser(key);
        return;
    }
    if (key == game::kKeySpace) {
        StartLevel();
        return;
    }
    if (key != game::kKeyEnter && !IsArrow(key)) {
        return;
    }
    if (key == game::kKeyEnter && State.CtrlHeld == 1) {
        return;
    }
    if (State.Selected == 1 && State.CtrlHeld == 0) {
        if (key == game::kKeyEnter) {
            DropAtom();
        } else {
            SlideAtom();
        }
        return;
    }
    RestoreCursorBackground();
    if (const auto dir = game::DirectionOfKey(key)) {
        if (State.CtrlHeld == 0) {
            game::StepCursor(State, *dir);
        } else {
            JumpCursor();
        }
    }
    PlaceCursor();
}

void TGameForm::FormKeyPress(char& key) {
    const auto ch = static_cast<unsigned char>(key);
    if (Additions && (screenKeyTaken_ || Screen != AdditionScreen::None)) {
        screenKeyTaken_ = false;
        return;
    }
    // "?" opens the help on the board; it is a character, typed with Shift on most keyboards.
    if (Additions && ch == '?' && State.VictoryShown == 0 && State.ScorePanelShown == 0) {
        OpenHelp();
        return;
    }
    // 0xF0 and 0xD0 are the Cyrillic letter er, which the Russian layout puts on the H key.
    if (ch == 'h' || ch == 'H' || ch == 0xF0 || ch == 0xD0) {
        OpenScorePanel();
    }
}

void TGameForm::FormKeyUp(std::uint16_t& key, platform::ShiftState /*shift*/) {
    // The name box shares this flag, so Ctrl pressed there can be released here.
    if (key == game::kKeyCtrl) {
        State.CtrlHeld = 0;
    }
}

void TGameForm::JumpCursor() {
    if (const auto dir = game::DirectionOfKey(State.KeyCode)) {
        game::JumpCursor(State, *dir);
    }
}

}  // namespace velmor::app
