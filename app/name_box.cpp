// The name box's key and paste handlers, the blank-name rule and the handing of the focus to the window.
#include "app/game_form.h"

#include "scores/record.h"

namespace velmor::app {

bool TGameForm::NameIsBlank() const { return Edit1.Text().find_first_not_of(' ') == std::string::npos; }

void TGameForm::FocusHandover() {
    // Disabling the box that holds the focus gives the focus to the window; enabling it again at
    // once leaves the focus there.
    Edit1.SetEnabled(false);
    Edit1.SetEnabled(true);
}

void TGameForm::Edit1KeyDown(std::uint16_t& key) {
    if (key == game::kKeyCtrl) {
        State.CtrlHeld = 1;
    }
    const bool commitKey = key == game::kKeyEnter || key == game::kKeyUp || key == game::kKeyDown ||
                           key == game::kKeyPgUp || key == game::kKeyPgDn || key == game::kKeyEsc;
    if (commitKey && !NameIsBlank()) {
        FocusHandover();
        State.NameCommitted = 1;
    }
}

void TGameForm::Edit1KeyPress(char& key) {
    // "*" opens a section of the high-score file, so a name must never hold it.
    if (key == '*') {
        key = '\0';
    }
}

void TGameForm::Edit1KeyUp(std::uint16_t& key) {
    if (key == game::kKeyCtrl) {
        State.CtrlHeld = 0;
    }
}

void TGameForm::Edit1Paste(std::string& text) {
    // Pasted text skips the key-press filter; without this a name could begin with "*" and turn
    // its record into a section header, or carry a line break into the file.
    text = scores::RecordName(text);
}

}  // namespace velmor::app
