// A solution played move by move from the level list: the fewest moves or the player's best, on a
// board of the playback's own, through the slide's pictures and pauses. The game in play, its
// history, its count and the player's files are never touched; leaving the playback shows the
// list again, and the list goes back to the game where it was.
#include "app/game_form.h"
#include "draw/level_list.h"
#include "game/level_file.h"
#include "platform/application.h"

namespace velmor::app {
namespace {

// The state that shows `level` at its start, as a level start would leave it, made from the
// game's state without changing it: the same pause, the same names and tables.
game::GameState LevelAtStart(const game::GameState& game, int level) {
    game::GameState start = game;
    start.Level = static_cast<std::uint8_t>(level);
    start.ChosenLevel = static_cast<std::uint8_t>(level);
    start.BoardRows = 0;
    start.MoleculeRows = 0;
    start.Board = {};
    start.Molecule = {};
    game::LoadLevel(start, game::kLevelFileName);
    start.CursorRow = game::kStartCursorRow;
    start.CursorCol = game::kStartCursorCol;
    start.Selected = 0;
    start.Steps = 0;
    start.Solved = 0;
    start.VictoryBanner = false;
    start.ScorePanelShown = 0;
    start.VictoryShown = 0;
    return start;
}

}  // namespace

bool TGameForm::PlaybackRunning() const { return playbackTimer_ != nullptr && playbackTimer_->Enabled(); }

void TGameForm::OpenPlayback(SolutionPlayback::Kind kind) {
    const int level = ListChosen;
    const std::map<int, std::vector<game::Move>>& from =
        kind == SolutionPlayback::Kind::Optimal ? ParSolutions : SavedProgress.Solved;
    const auto moves = from.find(level);
    // Only a level the player has won shows its solutions; the list offers no other.
    if (!SavedProgress.Solved.contains(level) || moves == from.end()) {
        return;
    }
    SolutionPlayback::Made made = SolutionPlayback::Make(kind, LevelAtStart(State, level), moves->second);
    if (!made.Playback) {
        listMessage_ = std::string(KindName(kind)) + " of level " + std::to_string(level) +
                       " cannot be shown: " + made.Problem + ".";
        DrawAdditionScreen();
        return;
    }
    listMessage_.clear();
    Playback = std::move(made.Playback);
    Screen = AdditionScreen::Playback;
    ClearWindow();
    DrawPlayback();
}

void TGameForm::ClosePlayback() {
    SetPlaybackRunning(false);
    Playback.reset();
    Screen = AdditionScreen::LevelList;
    DrawAdditionScreen();
    DrawStripControls();
}

void TGameForm::DrawPlayback() {
    if (!Playback) {
        return;
    }
    DrawBoardOf(Playback->Board());
    draw::DrawPlaybackLine(Canvas, Playback->Line());
    DrawStripControls();
}

void TGameForm::SetPlaybackRunning(bool running) {
    if (running && !playbackTimer_) {
        playbackTimer_ = std::make_unique<platform::Timer>(App());
        playbackTimer_->SetInterval(kPlaybackPaceMs);
        playbackTimer_->OnTimer = [this] {
            // Ticks come between handlers; one that was due as the playback ended finds none.
            if (Screen != AdditionScreen::Playback || !Playback) {
                SetPlaybackRunning(false);
                return;
            }
            PlaybackForward();
            if (Playback->AtEnd()) {
                SetPlaybackRunning(false);
                DrawPlayback();
            }
        };
    }
    if (playbackTimer_) {
        playbackTimer_->SetEnabled(running);
    }
}

void TGameForm::PlaybackForward() {
    const auto slide = Playback->NextSlide();
    const auto atom = Playback->NextAtom();
    if (!slide || !atom) {
        return;
    }
    // The cursor goes to the atom and picks it up, as a player's would, and the atom slides.
    game::GameState& board = Playback->BoardToAnimate();
    board.CursorRow = static_cast<std::uint8_t>(atom->Row);
    board.CursorCol = static_cast<std::uint8_t>(atom->Col);
    board.Selected = 1;
    board.Steps = Playback->Shown() + 1;
    DrawBoardOf(board);
    SlideCells(board, *slide);
    Playback->Forward();
    DrawPlayback();
}

void TGameForm::PlaybackBack() {
    const auto slide = Playback->BackSlide();
    if (!slide) {
        return;
    }
    // The atom goes back the way it came, with the same pictures, to where the move began.
    game::GameState& board = Playback->BoardToAnimate();
    board.Steps = Playback->Shown() - 1;
    SlideCells(board, *slide);
    Playback->Back();
    DrawPlayback();
}

void TGameForm::PlaybackKeyDown(std::uint16_t key) {
    switch (key) {
        case game::kKeyRight:
            SetPlaybackRunning(false);
            PlaybackForward();
            break;
        case game::kKeyLeft:
            SetPlaybackRunning(false);
            PlaybackBack();
            break;
        case game::kKeySpace:
            if (PlaybackRunning()) {
                SetPlaybackRunning(false);
            } else {
                // At the end a start runs the solution again from its beginning.
                if (Playback->AtEnd()) Playback->ToStart();
                SetPlaybackRunning(true);
            }
            ClearWindow();
            DrawPlayback();
            break;
        case game::kKeyHome:
        case game::kKeyEnd:
            SetPlaybackRunning(false);
            if (key == game::kKeyHome) {
                Playback->ToStart();
            } else {
                Playback->ToEnd();
            }
            // The count may have gone down, and the panel draws it over what stood there.
            ClearWindow();
            DrawPlayback();
            break;
        // Esc goes back to the list; so does L, the strip's Levels button.
        case game::kKeyEsc:
        case game::kKeyL: ClosePlayback(); break;
        default: break;
    }
}

void TGameForm::PlaybackMouseDown(int /*x*/, int /*y*/) {
    // A press starts or pauses the steady pace, as Space does: on a touch screen there are no keys.
    PlaybackKeyDown(game::kKeySpace);
}

}  // namespace velmor::app
