// The game window: the game state, the controls, and every routine of the game as its method.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/solution_playback.h"
#include "draw/cursor_marker.h"
#include "draw/pictures.h"
#include "draw/strip.h"
#include "game/game_state.h"
#include "game/history.h"
#include "game/layout.h"
#include "game/level_file.h"
#include "game/slide.h"
#include "game/text_lines.h"
#include "platform/edit_box.h"
#include "platform/form.h"
#include "platform/media_player.h"
#include "platform/timer.h"
#include "scores/progress_file.h"
#include "scores/score_file.h"

namespace velmor::app {

class TGameForm : public platform::Form {
public:
    explicit TGameForm(platform::Application& app);
    ~TGameForm() override;

    // All game data; tests and the headless driver read it directly.
    game::GameState State;

    // The additions to the game (undo, the level list, the help, the strip of controls and the
    // saved progress) are on; the program's --classic turns them off before the window starts,
    // and then the game is exactly the original one.
    bool Additions = true;
    // The player asked the system for less motion (the page tells it from the browser; an
    // addition, off with --classic): a slide shows each cell's end picture only, with the same
    // moves and counts.
    bool ReducedMotion = false;

    // The moves and restarts of the level in play, for undo and redo (additions only).
    game::History History;
    // The player's progress as the progress file holds it: the solved levels with their best
    // solutions, and the level in play as last saved (additions only).
    scores::Progress SavedProgress;
    // Takes the solved levels of another game's progress (a file the player brought in) as a save
    // takes those of a game that saved meanwhile: each level keeps the shorter best solution of
    // the two, and the levels whose par only the other has proven come along. Saves when anything
    // was taken; returns how many solved levels were new or got shorter.
    int MergeSolvedLevels(const scores::Progress& other);
    // The screens of the additions, shown over the whole picture in place of the board: the
    // level list and the help, and a solution played move by move from the list. While one is up,
    // keys and presses go to it.
    enum class AdditionScreen { None, LevelList, Help, Playback };
    AdditionScreen Screen = AdditionScreen::None;
    // The level the list's cursor stands on.
    int ListChosen = 1;
    // The proven fewest moves of each level whose optimum the stored solutions prove for this
    // level file, or that the game has proven itself for a level file without stored solutions;
    // and an optimal solution of each of them (additions only).
    std::map<int, int> Par;
    // An optimal solution of each of those levels, from which a hint on it answers at once.
    std::map<int, std::vector<game::Move>> ParSolutions;
    // How long the proof of a level's par may search in the background, for a level file without
    // stored solutions: seconds and positions, 0 for no limit. A proof that runs out shows no par.
    double ParProofSeconds = 60.0;
    std::uint64_t ParProofPositions = 0;
    // The levels whose par has been asked of the background proof in this run.
    const std::set<int>& ParAsked() const { return parAsked_; }
    // Work asked of another thread whose answer has not reached the window yet: a hint being
    // worked out, a par being proven. The headless driver's await waits until there is none.
    bool AwaitingAnswers() const override;

    // The solution shown move by move while the playback screen is up (from the level list, for a
    // solved level): the fewest moves, or the player's best. It has a board of its own; the game
    // in play is not touched.
    std::optional<SolutionPlayback> Playback;
    // The playback goes on by itself, a move every kPlaybackPaceMs.
    bool PlaybackRunning() const;
    static constexpr int kPlaybackPaceMs = 900;
    // The list's line about a playback that could not be shown; empty for none.
    const std::string& ListMessage() const { return listMessage_; }

    // The hint asked for on the board as it stands (additions only). Any change of the position
    // drops it.
    struct HintOnShow {
        // How far the player has asked: 0 nothing, 1 the count, 2 the move to make as well.
        int Stage = 0;
        // What the hint found; none while it is still being worked out off the event thread.
        std::optional<draw::HintView> Answer;
        // The question that was asked and the board it was asked for; an answer to any other
        // question, or for any other board, is never shown.
        std::uint64_t Question = 0;
        game::BoardGrid Board{};
    };
    HintOnShow Hint;
    // How long one hint may search: seconds and positions, 0 for no limit.
    double HintSeconds = 5.0;
    std::uint64_t HintPositions = 0;
    // Whether a hint can be asked for now: on the board of an unsolved level.
    bool CanAskHint() const;
    // The line under the strip's buttons, as the strip shows it now.
    std::string StripMessage() const;

    // The controls.
    platform::EditBox Edit1;
    platform::Timer Timer1;
    std::unique_ptr<platform::MediaPlayer> MediaPlayer1;

    // The pictures, filled by LoadBitmaps at startup and only read by the drawing afterwards.
    draw::Pictures Pictures;

    // The cursor marker with the pixels it saved from under itself.
    draw::CursorMarker Marker;

    // Window events.
    void FormCreate() override;
    void FormPaint() override;
    void FormKeyDown(std::uint16_t& key, platform::ShiftState shift) override;
    void FormKeyPress(char& key) override;
    void FormKeyUp(std::uint16_t& key, platform::ShiftState shift) override;
    void FormMouseDown(platform::MouseButton button, platform::ShiftState shift, int x, int y) override;
    void FormMouseUp(platform::MouseButton button, platform::ShiftState shift, int x, int y) override;
    void FormDeactivate() override;
    // The strip of controls below the picture, with the additions on and outside the page (which
    // shows buttons of its own).
    int StripRows() const override;
    void StripMouseDown(platform::MouseButton button, platform::ShiftState shift, int x, int y) override;
    void ApplicationDeactivated() override;

    // The routines that tests and benchmarks also call on their own: drawing the board and its
    // parts, the pause, the high-score panel and the victory screen, and reading the score file.
    // Each drawing routine hands the window's canvas, the state and the pictures to draw/.
    void DrawCell(std::uint8_t code, int x, int y);
    void DrawBoard();
    void DrawPanel();
    void CaptureCursorBackground(int row, int col);
    void RestoreCursorBackground();
    void AnimationPause();
    // Clears the whole window to black.
    void ClearWindow();
    void ReadScoreFile();
    void ShowScores();
    void ShowVictoryScreen();
    // The name box's text is empty or blanks only.
    bool NameIsBlank() const;

    // The play request that the victory screen on show made; 0 when none is shown or it plays
    // without music. Only this request's end closes the screen.
    int VictoryPlayRequest = 0;
    // How often DrawBoard has run since the window was made; tests and benchmarks read it to see
    // how much a command redrew.
    unsigned long long DrawBoardCount = 0;

private:
    // The additions (app/additions.cpp). Each hook is called by a routine of the original game at
    // the one moment the additions need to know of, and does nothing with the additions off.
    // Startup's last step: the history of the first level, then the saved game.
    void StartAdditions();
    // A board key that the original game leaves without a use; returns whether it was one of the
    // additions' keys.
    bool AdditionKeyDown(std::uint16_t key, platform::ShiftState shift);
    // A slide that moved its atom and counted: it joins the history.
    void NoteMove(const game::Move& move, game::CellPos stop);
    // What a level start leaves: taken before it, handed to NoteLevelStart after it.
    struct LevelLeft {
        // Another level starts (or the level in play after its victory): the history begins
        // afresh. The level in play starts again: the restart joins the history, or changes
        // nothing when its board stands at its start already.
        enum class Kind { Fresh, Restart, AtStart } What = Kind::Fresh;
        game::BoardPosition Position;
    };
    LevelLeft NoteLevelLeaving() const;
    void NoteLevelStart(const LevelLeft& left);
    // Undo, redo and the restart of the level in play.
    void UndoMove();
    void RedoMove();
    void RestartLevelInPlay();
    // Draws the strip as the game now stands.
    void DrawStripControls();
    // Shows the board as the history has just put it.
    void ShowHistoryPosition();
    // The won level's best solution joins the progress, which is saved at once.
    void NoteVictory();

    // Hints (app/hints.cpp). I and F2 ask for the next step of the hint on the board.
    void AskHint();
    // The position has changed: the hint on show, and any still being worked out, are dropped.
    void DropHint();
    // The answer to question `question`, on the event thread.
    void TakeHintAnswer(std::uint64_t question, const draw::HintView& answer);
    // Shows the hint's move as an arrow on the screen's picture while the player has asked for it
    // and the board it was asked about is on show, and takes it away otherwise (app/hint_arrow.cpp).
    void ShowHintMove();
    // Where the hints are worked out (app/hint_source.h); made at the first hint.
    struct HintWorker;
    std::shared_ptr<HintWorker> hintWorker_;
    // After a win: the result against the par, shown in the strip until the next level start.
    std::string parMessage_;
    // A hint has been asked for since the level in play was started from another level; a win
    // now is marked as won after a hint.
    bool hintUsed_ = false;
    void NoteParAfterVictory();

    // The level list and the help (app/screens.cpp).
    void OpenLevelList();
    void OpenHelp();
    void CloseAdditionScreen();
    void DrawAdditionScreen();
    void ScreenKeyDown(std::uint16_t key);
    void ScreenMouseDown(int x, int y);
    // The first unsolved level after the one in play, round to the first; the one in play when
    // every level is solved.
    int NextUnsolvedLevel() const;
    // A key that closed a screen is not also taken as a character (H would open the panel).
    bool screenKeyTaken_ = false;
    std::string listMessage_;

    // The playback of a solution (app/playback.cpp): opened from the list on its chosen level,
    // stepped with the arrows or run at a steady pace, left with Esc for the list again.
    void OpenPlayback(SolutionPlayback::Kind kind);
    void ClosePlayback();
    void DrawPlayback();
    void PlaybackKeyDown(std::uint16_t key);
    void PlaybackMouseDown(int x, int y);
    // One move on (or back) on the playback's board, through the slide's pictures and pauses.
    void PlaybackForward();
    void PlaybackBack();
    void SetPlaybackRunning(bool running);
    std::unique_ptr<platform::Timer> playbackTimer_;

    // The par of a level file without stored solutions (app/par_proofs.cpp): each level is proven
    // on a thread of its own the first time it is played, and the proof joins the progress file.
    void StartParProofs();
    void ProveParOfLevelInPlay();
    // The answer of a proof, on the event thread: an optimal solution, or none when the proof ran
    // out of its budget.
    void TakeParProof(int level, const game::LevelLayout& layout, const std::optional<std::vector<game::Move>>& moves);
    struct ParWorker;
    std::shared_ptr<ParWorker> parWorker_;
    bool parByProof_ = false;
    std::set<int> parAsked_;
    int parPending_ = 0;

    // The progress file (app/progress.cpp). Reading it at startup and returning to the saved
    // level and position.
    void LoadProgress();
    void ResumeProgress();
    // Saves the progress after the handler that changed it has ended and shown its picture, so
    // that a save never holds up a slide; several changes in one handler make one save.
    void ScheduleProgressSave();
    void SaveProgress();
    // At the end of the game: a save that is still due is made now.
    void SaveDueProgress() noexcept;
    // The level file's mark, which the progress file carries.
    std::string levelSet_;
    bool progressSaveDue_ = false;
    // The progress file could not be read or set aside: this run leaves it as it is.
    bool progressFileLeft_ = false;
    // The player is told of a progress file problem once a run.
    bool progressTold_ = false;
    void TellProgress(const std::string& message);

    // Name box events.
    void Edit1KeyDown(std::uint16_t& key);
    void Edit1KeyPress(char& key);
    void Edit1KeyUp(std::uint16_t& key);
    // Text pasted into the name box: what typing could not put there is dropped.
    void Edit1Paste(std::string& text);

    // Timer and music events.
    void Timer1Timer();
    void MediaPlayer1Notify(int playRequest, platform::NotifyValue value);

    // Level start and loading, and the chooser of the level to start: PgUp steps it up, PgDn
    // down, each round to the other end, and the board is redrawn with the new number.
    void StepChooser(std::uint16_t key);
    void StartLevel();
    void LoadLevel();

    // Moves.
    void JumpCursor();
    void SlideAtom();
    void PlaceCursor();
    // Drops the selected atom: the marker turns lime and nothing is selected.
    void DropAtom();
    // A left or middle press on the board: select, deselect, slide or move the cursor.
    void PressOnBoard(int x, int y);
    // Moves the keyboard focus from the name box to the window.
    void FocusHandover();

    // High scores and the victory.
    void LoadScoreTable();
    void SaveScoreFile();
    // One save that waits at most lockPatience for another game's save to end, telling the
    // player of a failure once and starting or stopping the retry.
    void SaveScoreFile(std::chrono::milliseconds lockPatience);
    // The save itself, through the application's lock on the shared file.
    scores::SaveOutcome SaveScoreFileOnce(std::chrono::milliseconds lockPatience);
    // At the end of the game: saves the results a retry still waits to save, so that none is
    // lost when the player quits while another game holds the lock.
    void SaveWaitingResults() noexcept;
    void RecordResult();
    // Shows the high-score panel with the table of the level being played, read afresh.
    void OpenScorePanel();
    // Closes the high-score panel and shows the board again.
    void CloseScorePanel();
    // What follows the completion of a molecule: the banner, the record and the victory screen.
    void RunVictorySequence();
    void CloseVictoryScreen();

    // Startup.
    void LoadBitmaps();
    void hwTimerGetCounter();
    // Draws the placeholder window icon, or loads the icon file when the game directory has one.
    void MakeIcon();
    // Runs one step of the startup sequence. An error it raises is shown in the error box and the
    // sequence goes on, so that one bad file never leaves the game without its state.
    template <typename Step>
    void RunStartupStep(Step&& step);
    // Tells the player, once a run, that the level file is there but cannot be read.
    void ReportLevelFile(const game::TextFileReport& report);
    bool levelFileTold_ = false;
    game::TextFileReport levelCountReport_;

    // Drawing helpers.
    void DrawCursorMarker(int row, int col, platform::TColor colour);
    // The board of `state` (the game's own, or a board shown beside it) with its cursor marker
    // and side panel.
    void DrawBoardOf(const game::GameState& state);
    // Carries the atom at the path's start along it on the board of `state`, cell by cell with the
    // slide's frames and pauses, and leaves the cursor on it where it stops. Nothing is counted.
    void SlideCells(game::GameState& state, const game::SlidePath& path);
    // The six frames and pauses that carry an atom from `cell` a cell on in `dir`.
    void AnimateSlideStep(std::uint8_t atom, game::CellPos cell, game::Direction dir);
    void DrawScorePanel();
    // The victory banner, in the font the canvas holds.
    void DrawBanner();
    // The cleared window with the two victory pictures.
    void DrawVictoryScreen();

    // Remembers that the player was told of a failed save, so the repaints that save again stay quiet.
    scores::SaveFailureNotice ScoreSaveNotice;
    // Saves again while another game holds the high-score file's lock; made at the first such
    // save, ticking only until a save gets the lock.
    std::unique_ptr<platform::Timer> ScoreSaveRetry;
    static constexpr int kScoreSaveRetryInterval = 1000;  // milliseconds
    // How long the game's last save waits for the lock; another game's save of a usual file
    // takes a few milliseconds, so this is only reached by a lock that is held on purpose. An end
    // asked for by a signal (a logout) is often followed by a kill a few seconds later, so the
    // whole end, this wait included, stays within 3 s.
    static constexpr std::chrono::milliseconds kScoreSaveLastPatience{2500};
};

}  // namespace velmor::app
