// The victory: the sequence after a completed molecule, the victory screen's opening and closing,
// and the timer and music events that close it.
#include "app/game_form.h"

#include "platform/application.h"
#include "platform/error.h"

namespace velmor::app {

void TGameForm::RunVictorySequence() {
    // The banner keeps the font name, colour and style that the side panel left on the canvas.
    DrawBanner();
    DrawCursorMarker(State.CursorRow, State.CursorCol, platform::clLime);
    RecordResult();
    ShowVictoryScreen();
    // The result reaches the file at once: a game closed or reloaded while the victory screen is
    // up would otherwise lose it, since the panel that saves it only opens when the screen closes.
    // The save follows the screen's opening, so that a message about it shows over the victory
    // screen and its music, and closes as the screen's own keys and presses leave it.
    State.ScoreLevel = State.Level;
    SaveScoreFile();
    NoteVictory();
}

void TGameForm::ShowVictoryScreen() {
    Edit1.SetVisible(false);
    DrawVictoryScreen();
    // Without music the screen still opens and closes as usual, on a key, a press or the second
    // tick, so that the result always reaches the high-score panel and the file.
    VictoryPlayRequest = 0;
    if (MediaPlayer1 && MediaPlayer1->IsOpen()) {
        try {
            VictoryPlayRequest = MediaPlayer1->Play();
        } catch (const platform::Error& e) {
            App().ShowError(e.what());
        }
    }
    State.TimerTicks = 0;
    Timer1.SetEnabled(true);
    State.VictoryShown = 1;
}

void TGameForm::CloseVictoryScreen() {
    Timer1.SetEnabled(false);
    Edit1.SetVisible(true);
    State.VictoryBanner = true;
    State.Selected = 0;
    if (State.VictoryShown == 0) {
        return;
    }
    ClearWindow();
    DrawBoard();
    // The table that RecordResult has just changed is shown and saved as it is, not reloaded.
    State.ScoreLevel = State.Level;
    ShowScores();
    State.VictoryShown = 0;
    VictoryPlayRequest = 0;
}

void TGameForm::Timer1Timer() {
    ++State.TimerTicks;
    if (State.TimerTicks > 1) {
        CloseVictoryScreen();
    }
}

void TGameForm::MediaPlayer1Notify(int playRequest, platform::NotifyValue value) {
    // Only the end of the music that this victory screen started closes it. The end of an
    // earlier victory's music, or its notice of being replaced, must neither close a newer
    // screen at once nor, after the screen has gone, set the banner again on a later level or
    // drop an atom the player has just picked up. Music that failed to start is treated as no
    // music: the screen waits for a key, a press or the timer.
    const bool ownPlayback = VictoryPlayRequest != 0 && playRequest == VictoryPlayRequest;
    if (State.VictoryShown == 1 && ownPlayback && value != platform::NotifyValue::Failure) {
        CloseVictoryScreen();
    }
}

}  // namespace velmor::app
